// The two steps every mail of a check goes through: the forward to the forward address, then the
// reply to its sender. Each sends at most one mail through SOUSIN, and writes down in the answering
// log what it did once its mail was handed over (sent or kept unsent), so that no retry and no later
// check after a kill repeats it: the forward step, unless the log says it was done; the reply step,
// which then takes the mail's record out of the log. A mail the hand-over could not hand over, or
// neither sent nor kept, raises, with nothing written down for it: it goes at a later check.
#pragma once

#include "answering/check_inputs.h"
#include "common/errors.h"

namespace tv::answering {

// A forward whose send told nothing of it and wrote no result: it goes again at a later check.
class SendNotKnown : public RuntimeError {
public:
    using RuntimeError::RuntimeError;
};

// False when the mail could not be read (the forward refuses it so): its record is then kept in the
// log to say so, and no reply step follows.
bool forward_step(const LoggedMail& mail, const CheckInputs& in);
void reply_step(const LoggedMail& mail, const CheckInputs& in);

}  // namespace tv::answering
