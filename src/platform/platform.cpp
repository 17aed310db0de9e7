/*
 * Keeps the program's single Services record and gives the rest of the program shorthands that
 * forward to the service it holds. Most shorthands check their service pointer first and fall back
 * to a cancelled dialog, an empty answer, silence or a raised error when it is null. end_program
 * closes every file, runs the end hook and then throws ProgramEnd. shown_text rebuilds a message's
 * text in UTF-8, with the characters that CP932 could not hold put back in.
 */
#include "platform/platform.h"

#include "common/errors.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/utf8.h"
#include "common/text_file.h"
#include "platform/input.h"

namespace tv::platform {

// A function-local static, built on the first call and shared by every later caller; what startup
// stores in its fields is what each shorthand below reads.
Services& services() {
    static Services current;
    return current;
}

// Files are closed before the view's hook runs, and only then is ProgramEnd thrown, so the hook
// sees no open file.
void end_program() {
    files::close_all_files();
    if (services().on_program_end) services().on_program_end();
    throw ProgramEnd{};
}

void pause(int ms) { services().clock->sleep_ms(ms); }

DateTime now() { return services().clock->now(); }

MsgAnswer message_box(const std::string& owner, const std::string& title, const std::string& text,
                      MsgButtons buttons, MsgIcon icon, MsgDefault default_button) {
    return services().message_box->show(MessageBoxRequest{owner, title, text, buttons, icon, {}, default_button});
}

void inform(const std::string& owner, const std::string& title, const std::string& text,
            std::vector<ShownCharacter> shown) {
    services().message_box->show(
        MessageBoxRequest{owner, title, text, MsgButtons::Ok, MsgIcon::Information, std::move(shown)});
}

// Each entry of `shown` replaces the one byte at its `at` with its own character; entries out of
// order or past the text are skipped. For a 3-byte text with one entry at 1, byte 0 is converted,
// the character follows, and `from` becomes 2 for the rest.
std::string shown_text(const MessageBoxRequest& request) {
    std::string shown;
    std::size_t from = 0;
    for (const ShownCharacter& c : request.shown) {
        if (c.at < from || c.at >= request.text.size()) continue;
        shown += to_utf8(std::string_view(request.text).substr(from, c.at - from)) + utf8_of(c.code);
        from = c.at + 1;
    }
    return shown + to_utf8(std::string_view(request.text).substr(from));
}

DialogAnswer chosen_answer(const std::string& utf8_path) {
    // A path CP932 cannot hold comes back as NotCp932, still in UTF-8, so the caller can tell it
    // apart.
    if (std::optional<std::string> cp932 = files::chosen_path(utf8_path)) return {DialogAnswer::Outcome::Chosen, *cp932};
    return {DialogAnswer::Outcome::NotCp932, utf8_path};
}

bool confirm(const std::string& owner, const std::string& title, const std::string& text) {
    return message_box(owner, title, text, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes;
}

std::optional<std::string> show_popup(const PopupRequest& request) {
    if (!services().popup_menu) return std::nullopt;
    return services().popup_menu->show(request);
}

void beep() {
    if (auto* sound = services().sound) sound->beep();
}

std::string input_box(const InputBoxRequest& request) {
    if (auto* dialogs = services().dialogs) return dialogs->input_box(request);
    // Without a dialog service the input box counts as cancelled, and this string is the answer it
    // gives for that.
    return "\x1b";
}

DialogAnswer open_file_dialog(const FileDialogRequest& request) {
    if (auto* dialogs = services().dialogs) return dialogs->open_file(request);
    return {};
}

DialogAnswer save_file_dialog(const FileDialogRequest& request) {
    if (auto* dialogs = services().dialogs) return dialogs->save_file(request);
    return {};
}

DialogAnswer browse_folder(const std::string& owner) {
    if (auto* dialogs = services().dialogs) return dialogs->browse_folder(owner);
    return {};
}

void shell_open_document(const std::string& path) {
    if (auto* shell = services().shell) return shell->open_document(path);
    // Without a shell service nothing can be opened, so each of these raises err::kBadName with
    // the name that was to be opened.
    raise_error(err::kBadName, "no program opens " + path);
}

void shell_open_document_as(const std::string& path, const std::string& mime_type) {
    if (auto* shell = services().shell) return shell->open_document_as(path, mime_type);
    raise_error(err::kBadName, "no program opens " + path);
}

void shell_open_address(const std::string& address) {
    if (auto* shell = services().shell) return shell->open_address(address);
    raise_error(err::kBadName, "no program opens " + address);
}

TypedText clipboard_text() {
    if (auto* clipboard = services().clipboard) return typed_text(clipboard->text());
    return {};
}

void clear_clipboard() {
    if (auto* clipboard = services().clipboard) clipboard->clear();
}

bool escape_key_pressed() {
    if (auto* windows = services().window_system) windows->dispatch_pending_messages();
    return input::take_escape_press();
}

// The answer is dropped; dispatching first clears the presses that are still waiting in the
// messages as well.
void forget_escape_presses() { escape_key_pressed(); }

}  // namespace tv::platform
