/*
 * An event filter on a text box passes each key press and input-method event whose text CP932 can
 * hold, and swallows the rest with a call to the beep callback. The filter is parented to the box,
 * so it is destroyed along with it.
 */
#include "platform/qt/typed_keys.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

#include "platform/qt/qt_text.h"

namespace tv::platform::qt {

namespace {

// Empty text counts as held, so keys that type nothing, such as arrows or Backspace, always pass.
bool cp932_holds(const QString& text) { return text.isEmpty() || from_qstring(text).has_value(); }

class TypedKeyFilter : public QObject {
public:
    TypedKeyFilter(QObject* parent, std::function<void()> beep) : QObject(parent), beep_(std::move(beep)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            if (cp932_holds(static_cast<QKeyEvent*>(event)->text())) return false;
            beep_();
            return true;
        }
        if (event->type() == QEvent::InputMethod) {
            auto* typed = static_cast<QInputMethodEvent*>(event);
            bool was_composing = composing_;
            composing_ = !typed->preeditString().isEmpty();
            if (cp932_holds(typed->commitString())) return false;
            beep_();
            // Only the commit is refused: what the input method composes, or its end, still shows.
            if (was_composing || composing_) {
                // Sent back through this same filter, the copy has an empty commit string, so
                // cp932_holds lets it through to the box.
                QInputMethodEvent kept(typed->preeditString(), typed->attributes());
                QCoreApplication::sendEvent(watched, &kept);
            }
            return true;
        }
        return false;
    }

private:
    std::function<void()> beep_;
    bool composing_ = false;  // the box shows what the input method composes
};

}  // namespace

void refuse_typed_outside_cp932(QWidget* box, std::function<void()> beep) {
    box->installEventFilter(new TypedKeyFilter(box, std::move(beep)));
}

}  // namespace tv::platform::qt
