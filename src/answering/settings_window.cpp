/*
 * Runs the FORM11 settings window, where the user sets the mail check interval, the forward
 * address, the spam words, the reply text and attachments, and the forward and reply flags.
 * define_settings_window registers the layout. TALVENORSETTEI_ON loads the window hidden and hides
 * the main window. Once it is loaded, FORM11_START fills the controls from the stored settings and
 * globals, and snapshots the switch state so that cancel or close can put it back. BUTTON37_ON
 * checks the forward address, writes spam words, mended-forward note and settings as one guarded
 * write, and restores every global where that write fails.
 */
#include "answering/settings_window.h"

#include <algorithm>

#include "answering/reply_text_files.h"
#include "answering/settings_parts.h"
#include "answering/stored_forward_address.h"
#include "common/answering_files.h"
#include "common/answering_settings.h"
#include "common/errors.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/recipient_line.h"
#include "common/sjis.h"
#include "common/write_place.h"
#include "platform/drawing_styles.h"
#include "platform/exact_paste.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "store/write_failure.h"

namespace tv::answering {

using namespace tv::literals;
namespace pf = tv::platform;

namespace {

constexpr const char* kForm = "FORM11";
// Line limit passed to read_reply_text for the preview box.
constexpr std::size_t kPreviewLines = 9998;
// EDIT18 accepts at most this many bytes.
constexpr std::size_t kAddressBytes = 200;

// One control's layout: its kind, its pixel box, a caption converted with sj, and a mincho or
// gothic font at the given points.
struct ControlSpec {
    const char* name;
    pf::ControlKind kind;
    int x, y, width, height;
    const char* caption;  // UTF-8 source text
    bool mincho;
    double points;
};

using K = pf::ControlKind;
// RADIO1, RADIO6, RADIO7 and RADIO8 are built like the others but hidden by define, so only the
// four interval radios can be seen.
constexpr ControlSpec kControls[] = {
    {"RADIO1", K::Radio, 312, 24, 66, 18, "", false, 14},
    {"RADIO2", K::Radio, 312, 48, 66, 18, "１分", false, 14},
    {"RADIO3", K::Radio, 396, 48, 66, 18, "３分", false, 14},
    {"RADIO4", K::Radio, 480, 48, 66, 18, "５分", false, 14},
    {"RADIO5", K::Radio, 564, 48, 66, 18, "10分", false, 14},
    {"RADIO6", K::Radio, 708, 48, 66, 18, "", false, 14},
    {"RADIO7", K::Radio, 792, 48, 66, 18, "", false, 14},
    {"RADIO8", K::Radio, 882, 48, 66, 18, "", false, 14},
    {"EDIT18", K::Edit, 312, 96, 678, 27, "", false, 18},
    {"LIST17", K::ListBox, 312, 156, 492, 132, "", false, 14},
    {"BUTTON38", K::Button, 816, 168, 174, 42, "spam特定文字 追加", true, 16},
    {"BUTTON39", K::Button, 816, 234, 174, 42, "spam特定文字 削除", true, 16},
    {"CHECK1", K::CheckBox, 312, 294, 270, 18, "「転送」で、ｓｐａｍ設定を有効にする", false, 14},
    {"CHECK7", K::CheckBox, 618, 294, 354, 18, "「返信」で、ｓｐａｍ設定を有効にする(推奨)", false, 14},
    {"COMBO1", K::ComboBox, 312, 324, 552, 22, "", false, 14},  // its list drops 354 pixels
    {"BUTTON40", K::Button, 870, 324, 120, 22, "返信用本文作成", true, 14},
    {"EDIT21", K::Edit, 312, 354, 678, 96, "", false, 14},
    {"LIST20", K::ListBox, 312, 462, 564, 48, "", false, 14},
    {"BUTTON45", K::Button, 888, 462, 102, 24, "追　加", true, 14},
    {"BUTTON46", K::Button, 888, 486, 102, 24, "削  除", true, 14},
    {"CHECK3", K::CheckBox, 312, 528, 606, 18,
     "「自動転送」は、特定差出人のメールのみ転送する(それ以外のメールは自動転送しない)", false, 14},
    {"CHECK2", K::CheckBox, 312, 546, 528, 18, "「自動返信」は、特定差出人にのみ返信する(それ以外には自動返信しない)", false,
     14},
    {"CHECK4", K::CheckBox, 312, 570, 528, 18, "「自動転送」において、「添付ファイル」も転送する(非推奨)", false, 14},
    {"BUTTON31", K::Button, 828, 618, 174, 42, "キャンセル", true, 18},
    {"BUTTON37", K::Button, 828, 672, 174, 54, "Ｏ　Ｋ", true, 18},
};

struct Radio {
    const char* name;
    const char* interval;
};
// Each radio's stored interval is its caption's minutes times sixty, e.g. RADIO3 "３分" stores
// "180". At load only a radio whose text equals the stored text is checked, so a stored value
// outside these four leaves none checked.
constexpr Radio kIntervals[] = {{"RADIO2", "60"}, {"RADIO3", "180"}, {"RADIO4", "300"}, {"RADIO5", "600"}};

// A check box tied to a Globals string through a pointer to member and to its settings field. Load
// checks it where the value reads as 1, and OK writes "1" or "0" to both.
struct Flag {
    const char* box;
    std::string Globals::*value;
    SettingsField field;
};
const Flag kFlags[] = {
    {"CHECK2", &Globals::REPLY_ONLY_SPECIFIC, kReplyOnlySpecific},
    {"CHECK3", &Globals::FORWARD_ONLY_SPECIFIC, kForwardOnlySpecific},
    {"CHECK4", &Globals::FORWARD_ATTACHMENTS, kForwardAttachments},
    {"CHECK7", &Globals::REPLY_SPAM_FILTER, kReplySpamFilter},
};

struct Text {
    int x, y;
    double points;
    const char* text;
};
// Labels drawn engraved on the form face at each start, each with its own mincho size.
constexpr Text kTexts[] = {
    {79, 10, 18, "タルベノール設定"},
    {20, 49, 16, "* メール・チェック・インターバル ："},
    {30, 69, 14, "( この設定は、「タルベノールスタート」の時点から、メールチェックの間隔を分間隔で設定します )"},
    {20, 101, 16, "* メール転送先アドレス           ："},
    {30, 128, 14, "( この設定は、パソコンに送られてきたメールを転送先(自分の携帯電話等)に送信するアドレスを設定します )"},
    {20, 159, 16, "* ｓｐａｍ 設定                  ： "},
    {30, 179, 14, "( この設定は、メール・アドレス表示名、"},
    {30, 195, 14, "　メール本文または、件名に特定の文字"},
    {30, 211, 14, "　が含まれていた場合、spamメールとし"},
    {30, 227, 14, "　て転送(返信)を拒否する設定を行いま"},
    {30, 243, 14, "　す )"},
    {20, 328, 16, "* 返信用本文の設定               ： "},
    {30, 348, 14, "( この設定は、「自動返信」の際に送信"},
    {30, 364, 14, "　するメールの本文を設定するものです。"},
    {30, 380, 14, "　定形文を作成した後、必要な本文を選"},
    {30, 396, 14, "　択して設定して下さい )"},
    {20, 461, 16, "* 返信用添付ファイルの設定       ： "},
    {30, 481, 14, "( 「自動返信」の際にファイルを添付し"},
    {30, 497, 14, "　たい場合は、ここで登録して下さい )"},
    {20, 528, 16, "* 特定差出人の設定               ： "},
    {20, 570, 16, "* 添付ファイルの転送             ： "},
    {30, 590, 14,
     "( 容量の大きい添付ファイルは、「転送」において負担が大きくなるため、転送先が「携帯電話」の場合は、なるべくチェックをＯＦＦにして下さい )"},
};

// Looks the form and its controls up by name on every call, so both need the form to be defined.
pf::Form& window() { return pf::form(kForm); }
pf::Control& control(const char* name) { return window().control(name); }

void define(pf::Form& f) {
    f.set_outer_size(1024, 768, 8, 30);
    f.topmost = false;
    f.caption = program_caption();
    for (const auto& spec : kControls) {
        pf::Control& c = f.add(spec.name, spec.kind, spec.x, spec.y, spec.width, spec.height);
        c.caption = sj(spec.caption);
        c.font = spec.mincho ? pf::mincho(spec.points) : pf::gothic(spec.points);
        // Every radio gets the same group name "interval".
        if (spec.kind == K::Radio) c.menu = "interval";  // one group
    }
    for (const char* hidden : {"RADIO1", "RADIO6", "RADIO7", "RADIO8"}) f.control(hidden).visible = false;
    f.control("EDIT18").max_length = kAddressBytes;  // the record holds 200 bytes: nothing is cut
    f.control("EDIT18").exact_parts = pf::whole_text;  // every forward goes to what it holds
    f.control("EDIT18").pasted_line_separator = ',';     // pasted lines never join into one address
    f.control("COMBO1").read_only = true;             // a drop-down list
    pf::Control& preview = f.control("EDIT21");
    preview.multiline = true;
    preview.read_only = true;
    preview.word_wrap = true;
    preview.scroll_bars = pf::ScrollBars::Vertical;
    // The spam word list and the reply text preview are the controls the form may shrink.
    f.shrinkable = {"LIST17", "EDIT21"};  // the spam words and the reply text's preview
}

void draw_face(pf::Form& f) {
    pf::sunken_frame(f, 5, 4, 260, 32);
    for (const auto& t : kTexts) {
        // The font is set per label because the sizes differ; this leaves the form font at the
        // last label's size.
        f.font = pf::mincho(t.points);
        pf::engraved_text(f, t.x, t.y, sj(t.text));
    }
}

// The reply text to select: the stored name while it is listed, else the stored position (the
// first item when that is beyond the list).
int reply_text_to_select(const pf::Control& combo, const std::string& stored_position) {
    std::string name = trim(globals().REPLY_TEXT_FILE);
    for (int i = 0; !name.empty() && i < combo.count(); ++i) {
        if (trim(combo.item(i)) == name) return i;
    }
    // With no listed name match, the stored position is used. For example, a stored "5" with 3
    // items gives 5 > 2, so 0. A stored "-1" passes through unchanged, and the caller then skips
    // selection.
    long long p = numeric_value(stored_position);
    if (p > combo.count() - 1) p = 0;
    return static_cast<int>(p);
}

void select_item(pf::Control& combo, int i) {
    combo.select(i);
    // Sets the text too, so that the combo shows the selected item.
    combo.set_text(combo.item(i));
}

void show_preview() {
    pf::Control& preview = control("EDIT21");
    // Cleared first, so nothing selected, an unread text or a read error leaves the preview empty.
    preview.set_text("");
    pf::Control& combo = control("COMBO1");
    if (combo.selected() < 0) return;
    try {
        if (auto text = read_reply_text(combo.item(combo.selected()), kPreviewLines)) preview.set_text(*text);
    } catch (const RuntimeError& e) {
        tell_file_error(kForm, e);
    }
}

void show_main() {
    pf::Form& main = pf::form("MAINFORM");
    main.set_enabled(true);
    main.show();
}

void leave(bool restore_switches) {
    Globals& g = globals();
    if (restore_switches) {
        // Copies back the switch state FORM11_START saved, undoing any switch clicks made in the
        // window.
        g.FORWARD_SWITCH_CLICKS = g.FORWARD_SWITCH_SAVED;
        g.REPLY_SWITCH_CLICKS = g.REPLY_SWITCH_SAVED;
        g.FORWARD_STOPPED = g.FORWARD_STOPPED_SAVED;
        g.REPLY_STOPPED = g.REPLY_STOPPED_SAVED;
    }
    // Unloads only a loaded window, so a second call does no harm; the main window is shown either
    // way.
    if (pf::forms().is_loaded(kForm)) pf::forms().unload(kForm);
    show_main();
}

std::string flag(bool on) { return on ? "1" : "0"; }

}  // namespace

// Registers define as the builder that FORM11 is built from.
void define_settings_window() { pf::forms().define(kForm, define); }

void TALVENORSETTEI_ON() {
    // Loaded if needed and kept hidden; FORM11_START shows it.
    if (!pf::forms().is_loaded(kForm)) pf::forms().load(kForm);
    window().hide();
    pf::form("MAINFORM").hide();
}

void FORM11_START() {
    // Does nothing unless the window is loaded.
    if (!pf::forms().is_loaded(kForm)) return;
    Globals& g = globals();
    pf::Form& f = window();
    f.background = pf::kFace;
    f.clear_drawing();
    // Both switch pictures start as pause; draw_switches below draws them from the globals.
    for (int y : {616, 666}) f.draw_picture(51, y, 46, 46, kPausePicture);
    f.show();
    f.font = pf::gothic(14);
    f.caption = program_caption();
    f.changed();
    draw_face(f);
    // LIST17 is emptied here and refilled by fill_spam_words below.
    control("LIST17").clear();
    list_reply_attachments();

    SettingsReadout read = load_answering_settings(SettingsReader::SettingsWindow);
    for (const auto& r : kIntervals) control(r.name).set_checked(read.interval_text == r.interval);
    control("EDIT18").set_text(trim(g.FORWARD_ADDRESS));
    control("CHECK1").set_checked(g.FORWARD_SPAM_FILTER == "1");
    for (const auto& fl : kFlags) control(fl.box).set_checked(numeric_value(g.*fl.value) == 1);
    draw_switches();
    // Snapshot used by leave(true) when the user cancels or closes.
    g.FORWARD_SWITCH_SAVED = g.FORWARD_SWITCH_CLICKS;
    g.REPLY_SWITCH_SAVED = g.REPLY_SWITCH_CLICKS;
    g.FORWARD_STOPPED_SAVED = g.FORWARD_STOPPED;
    g.REPLY_STOPPED_SAVED = g.REPLY_STOPPED;

    fill_spam_words();
    pf::Control& combo = control("COMBO1");
    // Fills the reply text list, against which the stored name is matched below.
    combo.set_items(list_reply_texts());
    // The stored reply text, where it is not listed: gone, or no file in its place (a folder, a pipe),
    // which the user learns of.
    if (std::string name = trim(g.REPLY_TEXT_FILE); !name.empty()) {
        const std::vector<std::string>& listed = combo.items();
        if (std::none_of(listed.begin(), listed.end(), [&](const std::string& item) { return trim(item) == name; })) {
            files::note_if_no_file(files::resolve(files::join(kReplyTextFolder, name)));
        }
    }
    if (combo.count() > 0) {
        // Where no settings record was read, position "0" is used, so the first item is selected
        // unless the stored name is listed.
        int i = reply_text_to_select(combo, read.had_record ? read.reply_text_index : "0");
        if (i >= 0) select_item(combo, i);
    }
    // Runs after selection, so the preview shows the chosen reply text.
    show_preview();
    // A forward address an earlier version stored that no forward could go to is told where it is
    // mended.
    if (std::string fault = forward_address_fault(g.FORWARD_ADDRESS); !fault.empty()) {
        pf::inform(kForm, "BAD ADDRESS", fault);
    }
}

void COMBO1_CHANGE() {
    // Redraws the preview on every selection change while the window is loaded.
    if (pf::forms().is_loaded(kForm)) show_preview();
}

// Every forward goes to the forward address through the send, which reads it as a To text: one
// the send would refuse, or one of two recipients, is refused here, and nothing is stored. A blank
// one is told at the start, and so is one an earlier version stored.
bool forward_address_refused() {
    std::string address = trim(control("EDIT18").text);
    if (address.empty()) return false;
    std::string fault = forward_address_fault(address);
    if (fault.empty()) return false;
    pf::inform(kForm, "BAD ADDRESS", fault);
    return true;
}

void BUTTON37_ON() {
    if (!pf::forms().is_loaded(kForm) || forward_address_refused()) return;
    Globals& g = globals();
    // A whole copy of the globals, used both to undo a failed save and to give the old forward
    // address to the mended-forward note.
    const Globals before = g;
    SettingsFields fields;
    // Only a checked radio sets kInterval and CHECK_INTERVAL; with none checked both keep their
    // earlier values. The stoi only ever sees the table's digits.
    for (const auto& r : kIntervals) {
        if (!control(r.name).checked) continue;
        fields[kInterval] = r.interval;
        g.CHECK_INTERVAL = std::stoi(r.interval);
    }
    g.FORWARD_ADDRESS = trim(control("EDIT18").text);
    fields[kForwardAddress] = g.FORWARD_ADDRESS;
    g.FORWARD_SPAM_FILTER = flag(control("CHECK1").checked);
    fields[kForwardSpamFilter] = g.FORWARD_SPAM_FILTER;
    const pf::Control& combo = control("COMBO1");
    int selected = combo.selected();
    // Stored as text, "-1" when nothing is selected, in which case the file name is empty.
    fields[kReplyTextIndex] = std::to_string(selected);
    std::string file = selected >= 0 ? trim(combo.item(selected)) : std::string();
    fields[kReplyTextFile] = file;
    // Each flag goes to its global and to its field in one chained assignment.
    for (const auto& fl : kFlags) fields[fl.field] = g.*fl.value = flag(control(fl.box).checked);
    // An even click count means stopped, e.g. 0 clicks gives "1" and 3 clicks gives "0".
    g.FORWARD_STOPPED = flag(g.FORWARD_SWITCH_CLICKS % 2 == 0);
    g.REPLY_STOPPED = flag(g.REPLY_SWITCH_CLICKS % 2 == 0);
    fields[kForwardStopped] = g.FORWARD_STOPPED;
    fields[kReplyStopped] = g.REPLY_STOPPED;
    // Where the disk refuses or fails them the settings stay as they were, and so does the window,
    // for the user to try again or to cancel.
    MendedForwards mended;
    if (!store::written_or_told(kForm, "設定を保存できませんでした。"_sj, [&] {
            write_spam_words(control("LIST17").items());
            // The forwards kept for the old address go to the mended one only once it is stored.
            mended = note_mended_forward_address(before.FORWARD_ADDRESS, g.FORWARD_ADDRESS);
            write_answering_settings(fields);
        })) {
        // Restores every global, the address and the flags included, and keeps the window open.
        g = before;
        return;
    }
    // Only nonzero when the old address was refused, the new one is accepted, and forwards were
    // kept for the old one. Any fault in the note's reading is added to the message.
    if (mended.waiting > 0) {
        // While forwarding is stopped they wait for it too. The forwards an earlier note lost do not.
        const bool stopped = numeric_value(g.FORWARD_STOPPED) == 1;
        pf::inform(kForm, "転送先アドレス"_sj,
                   "未送信のメールのうち転送の"_sj + std::to_string(mended.waiting) + "通は、"_sj +
                       (stopped ? "自動転送を実行した後のチェックで"_sj : "次のチェックで"_sj) +
                       "この転送先アドレスに転送します。   "_sj +
                       (mended.note_fault.empty() ? std::string() : "\r\n\r\n" + mended_note_fault_text(mended.note_fault)));
    }
    // Set only once the write has succeeded.
    g.REPLY_TEXT_FILE = file;
    leave(false);
}

// Cancel discards the edits and the switch clicks.
void BUTTON31_ON() { leave(true); }

// Closing the window counts as cancel.
void FORM11_QUERYCLOSE() { leave(true); }

void EDIT18_SETFOCUS() {
    // Input method off while the user types the forward address.
    if (pf::forms().is_loaded(kForm)) window().set_input_method(pf::InputMethod::Off);
}

void BUTTON40_ON() {
    if (!pf::forms().is_loaded(kForm)) return;
    // Loads the reply text editor if needed, disables this window and raises the editor above it.
    if (!pf::forms().is_loaded("FORM13")) pf::forms().load("FORM13");
    pf::Form& editor = pf::form("FORM13");
    editor.hide();
    window().set_enabled(false);
    editor.set_topmost(true);
}

}  // namespace tv::answering
