// A character CP932 cannot hold is refused where it is typed, with a beep: a key, or what an input
// method commits. Only a paste brings such text in, each such character as typed_text.h says; a
// typed "?" that nobody asked for would hide the mistake.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace tv::platform::qt {

// Watches `box` for the life of the box.
void refuse_typed_outside_cp932(QWidget* box, std::function<void()> beep);

}  // namespace tv::platform::qt
