/*
 * Runs the program's modal dialogs on Qt: a one-line input box whose text is held to CP932 and a
 * byte limit, and Qt's own file dialogs for opening, saving and choosing a folder. Each dialog
 * takes the view's dialog_parent as its parent and runs through the view's exec_modal, which may
 * rethrow an exception raised by input meanwhile. Start paths in the program's form are resolved
 * to disk paths, and chosen paths go back through chosen_answer. Cancelling a file dialog yields a
 * default DialogAnswer; cancelling the input box yields a single escape byte.
 */
#include "platform/qt/qt_dialogs.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/paths.h"
#include "common/sjis.h"
#include "platform/qt/cp932_validator.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_view.h"
#include "platform/qt/typed_keys.h"

namespace tv::platform::qt {

namespace {

// A start path of the program (CP932, "\" or "/" between parts) on the disk; empty stays empty.
QString disk_path(const std::string& path) {
    // A blank or all-space start gives an empty string, so the callers leave the dialog's
    // directory as Qt chooses.
    if (trim(path).empty()) return {};
    return QString::fromStdString(files::resolve(path).string());
}

// A chosen path back in the program's form; a path that has none goes back as UTF-8 for the caller
// to refuse.
DialogAnswer answer_of(const QString& chosen) { return chosen_answer(QDir::cleanPath(chosen).toStdString()); }

// The desktop's "*.*" matches every name, also one without a dot.
QStringList name_filters(const std::vector<FileFilter>& filters) {
    QStringList list;
    for (const auto& filter : filters) {
        QStringList patterns;
        for (const QString& pattern : QString::fromStdString(filter.pattern).split(u';', Qt::SkipEmptyParts)) {
            // Each part is trimmed, and a "*.*" part becomes "*": "*.txt; *.*" gives "*.txt" and
            // "*".
            patterns << (pattern.trimmed() == QStringLiteral("*.*") ? QStringLiteral("*") : pattern.trimmed());
        }
        // Caption and patterns in Qt's filter form, e.g. "Text (*.txt *)".
        list << to_qstring(filter.caption) + QStringLiteral(" (") + patterns.join(u' ') + QStringLiteral(")");
    }
    return list;
}

// What the user chose in a file dialog; cancelled when the dialog was closed without a choice.
DialogAnswer chosen_in(QtView& view, QFileDialog& dialog) {
    // A rejected dialog, or one accepted with no selection, gives a default-constructed answer.
    if (view.exec_modal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return answer_of(dialog.selectedFiles().first());
}

void prepare(QFileDialog& dialog, const FileDialogRequest& request) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The filter list then shows only the captions, not the patterns in brackets.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // Clearing ReadOnly lets the user create, rename and delete entries from inside the dialog.
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setWindowTitle(to_qstring(request.title));
    if (!request.filters.empty()) dialog.setNameFilters(name_filters(request.filters));
}

}  // namespace

std::string QtDialogs::input_box(const InputBoxRequest& request) {
    QDialog dialog(view_.dialog_parent(request.owner));
    dialog.setWindowTitle(to_qstring(request.title));
    auto* layout = new QVBoxLayout(&dialog);
    auto* prompt = new QLabel(to_qstring(request.prompt), &dialog);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    auto* line = new QLineEdit(&dialog);
    line->setMinimumWidth(360);
    QString accepted = to_qstring(request.text);
    line->setText(accepted);
    std::size_t limit = request.max_bytes;
    // The validator beeps on refused input, caps the text at max_bytes of CP932, and starts from
    // the request's text as the last accepted value.
    line->setValidator(new Cp932Validator(line, [this] { view_.beep(); }, [limit] { return std::optional(limit); }, accepted));
    refuse_typed_outside_cp932(line, [this] { view_.beep(); });
    // `accepted` follows every user edit, as the text the validator was last given.
    QObject::connect(line, &QLineEdit::textEdited, line, [&accepted](const QString& text) { accepted = text; });
    layout->addWidget(line);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("キャンセル"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The escape byte stands for a cancelled box.
    if (view_.exec_modal(dialog) != QDialog::Accepted) return "\x1b";
    // The text is converted again with typed_from_qstring, and only its CP932 bytes are returned.
    return typed_from_qstring(line->text()).cp932;
}

DialogAnswer QtDialogs::open_file(const FileDialogRequest& request) {
    QFileDialog dialog(view_.dialog_parent(request.owner));
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QString start = disk_path(request.start);
    if (!start.isEmpty()) dialog.setDirectory(start);
    return chosen_in(view_, dialog);
}

DialogAnswer QtDialogs::save_file(const FileDialogRequest& request) {
    QFileDialog dialog(view_.dialog_parent(request.owner));
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QString start = disk_path(request.start);
    if (!start.isEmpty()) {
        QFileInfo info(start);
        // A folder opens as the directory; a file path opens its folder with the name filled in,
        // e.g. "/home/u/a.txt" gives "/home/u" and "a.txt".
        if (info.isDir()) {
            dialog.setDirectory(start);
        } else {
            dialog.setDirectory(info.path());
            dialog.selectFile(info.fileName());
        }
    }
    return chosen_in(view_, dialog);
}

DialogAnswer QtDialogs::browse_folder(const std::string& owner) {
    QFileDialog dialog(view_.dialog_parent(owner));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    // Always starts at the home folder, with no title or filters.
    dialog.setDirectory(QDir::home());
    return chosen_in(view_, dialog);
}

}  // namespace tv::platform::qt
