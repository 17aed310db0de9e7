// What a one-line edit takes of a change: a character CP932 cannot hold that a paste brings goes in
// as typed_text.h says (a beep where a "?" stands for it; typed, typed_keys.h refuses it before) and
// the edit shows what went in, unless the box refuses such a paste (exact_paste.h): then the change
// is undone. What is typed or pasted over a byte limit is cut where the text reaches it
// (within_limit), with a beep; a change of which nothing is left is undone. Pasted lines stand
// apart as pasted_lines.h says. The text last accepted
// always passes, so texts the program sets are never refused.
#pragma once

#include <QValidator>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/forms.h"
#include "platform/typed_text.h"

namespace tv::platform::qt {

class Cp932Validator : public QValidator {
public:
    // `limit` gives the byte limit (0: none), or nothing while no check applies. `refuses` (may be
    // empty) is asked about a change whose text holds a look-alike or a "?": true when the box
    // refuses what was pasted (bytes [from, to) of the text it would hold).
    using Refusal = std::function<bool(const TypedText& text, std::size_t from, std::size_t to)>;
    // `separates` (may be empty) sets pasted lines apart in the text in place, moving the end of the
    // typed part with it (pasted_lines.h); true when it changed the text.
    using Separation = std::function<bool(TypedText& text, TextSpan& typed)>;
    Cp932Validator(QObject* parent, std::function<void()> beep, std::function<std::optional<std::size_t>()> limit,
                   const QString& accepted, Refusal refuses = {}, Separation separates = {});
    State validate(QString& input, int& position) const override;

private:
    std::function<void()> beep_;
    std::function<std::optional<std::size_t>()> limit_;
    const QString& accepted_;
    Refusal refuses_;
    Separation separates_;
};

}  // namespace tv::platform::qt
