/*
 * Shows a popup menu of the request's items and returns the name stored in the chosen item. The
 * menu sits over the owner's window when that window is visible, else at the mouse cursor. An
 * exception raised by program input during the menu's own loop is rethrown once the menu closes.
 */
#include "platform/qt/popup_menu.h"

#include <QCursor>
#include <QMenu>

#include "platform/qt/form_window.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_view.h"

namespace tv::platform::qt {

std::optional<std::string> QtPopupMenu::show(const PopupRequest& request) {
    FormWindow* owner = view_.window(request.owner);
    bool shown = owner && owner->isVisible();
    QMenu menu(shown ? owner : nullptr);
    menu.setObjectName(QString::fromStdString(request.popup));
    for (const auto& item : request.items) {
        menu.addSeparator();
        QAction* action = menu.addAction(to_qstring(item.caption));
        action->setData(QString::fromStdString(item.name));
        action->setEnabled(!item.greyed);
    }
    // Only y goes through the window's fit before mapping to screen coordinates; x is used as
    // given.
    QPoint at = shown ? owner->surface()->mapToGlobal(QPoint(request.x, owner->fit().shown_y(request.y))) : QCursor::pos();
    QAction* chosen = menu.exec(at);
    view_.rethrow_pending();
    // A click outside the menu gives no action, and a greyed item gives no name either.
    if (!chosen || !chosen->isEnabled()) return std::nullopt;
    return chosen->data().toString().toStdString();
}

}  // namespace tv::platform::qt
