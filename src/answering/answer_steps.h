// The two steps every mail of a check goes through: the forward to the forward address, then the
// reply to its sender. Each sends at most one mail through SOUSIN, and writes down in the answering
// log what it did once its mail was handed over (sent or kept unsent), so that no retry and no later
// check after a kill repeats it: the forward step, unless the log says it was done; the reply step,
// which then takes the mail's record out of the log. A mail the hand-over could not hand over, or
// neither sent nor kept, raises, with nothing written down for it: it goes at a later check.
#pragma once

#include "answering/check_inputs.h"

namespace tv::answering {

// How a forward step ended: its mail handed over (or not due), set aside as unreadable (its record
// is kept in the log to say so, and no reply step follows), or its send told nothing of it (it goes
// again at a later check, which this one waits for). A forward whose send told nothing at three
// checks of the run is not sent a fourth time: it is kept among the unsent, told, and done.
enum class ForwardStep { Done, Unreadable, NotKnown };

ForwardStep forward_step(const LoggedMail& mail, const CheckInputs& in);
void reply_step(const LoggedMail& mail, const CheckInputs& in);

// A new run counts the forwards whose sends told nothing afresh.
void forget_unknown_forwards();

}  // namespace tv::answering
