#include "platform/input.h"

#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/events.h"
#include "platform/exact_paste.h"
#include "platform/forms.h"
#include "platform/typed_text.h"

namespace tv::platform {
namespace {

using namespace tv::literals;
using Kind = Control::RowsChange::Kind;

Form& shown_form() {
    Form& f = form("FORM1");
    f.loaded = true;
    f.visible = true;
    return f;
}

TEST(ListRows, EachChangeIsNumberedAndNamed) {
    test::Harness h;
    Control& list = shown_form().add("LIST2", ControlKind::ListBox);
    list.sorted = true;
    struct Step {
        std::function<void()> change;
        Kind kind;
        int row;
    };
    std::vector<Step> steps{
        {[&] { list.add_item("b"); }, Kind::Insert, 0},
        {[&] { list.add_item("c"); }, Kind::Insert, 1},
        {[&] { list.add_item("A"); }, Kind::Insert, 0},  // sorted: before "b"
        {[&] { list.remove_item(1); }, Kind::Remove, 1},
        {[&] { list.clear(); }, Kind::Reset, 0},
        {[&] { list.set_items({"x", "y"}); }, Kind::Reset, 0},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i].change();
        EXPECT_EQ(list.rows_revision(), i + 1);
        EXPECT_EQ(list.last_rows_change().kind, steps[i].kind) << i;
        EXPECT_EQ(list.last_rows_change().row, steps[i].row) << i;
    }
    list.select(1);  // not a change of the rows
    EXPECT_EQ(list.rows_revision(), steps.size());
}

// What an edit keeps of a change over its byte limit: what was typed or pasted (ending at the caret)
// is cut at a character boundary where the text reaches the limit, and the old text around it stays.
TEST(Input, TextOverTheLimitIsCutAtACharacterBoundary) {
    test::Harness h;
    Control& edit = shown_form().add("TEXT1", ControlKind::Edit);
    // A list of addresses pasted over a whole box that held one: it ends as the old text did.
    std::string pasted;
    for (int i = 1; pasted.size() < 40000; ++i) {
        pasted += (i > 1 ? ", u" : "u") + std::to_string(i) + "@example.jp";
    }
    const std::size_t end = std::string::npos;
    struct Case {
        const char* name;
        std::string old_text, new_text;
        std::size_t caret, limit;
        std::string kept;
    };
    const Case cases[] = {
        {"typed", "", "abあい"_sj, end, 5, "abあ"_sj},  // not "abあ" plus the lead byte of "い"
        {"pasted over all of the old text", "a@example.jp", pasted, end, 32767, pasted.substr(0, 32767)},
        {"pasted in the middle", "0123456789", "01234ABCDEFGH56789", 13, 15, "01234ABCDE56789"},
        {"pasted over a selection", "ab[old]cd", "abあいうcd"_sj, 8, 6, "abあcd"_sj},
        // What was pasted repeats the old text it stands before: only the paste is cut.
        {"pasted at the start, the old text repeated", "abcdef", "abcdefabcdef", 6, 8, "ababcdef"},
        {"a line break is not split", "", "ab\r\ncd", end, 3, "ab"},
        {"a deletion in a text over the limit", "0123456789ab", "012345689ab", 6, 10, "012345689ab"},
        {"typed into a text over the limit", "0123456789a", "01234x56789a", 6, 10, "0123456789a"},
        {"a caret the text does not agree with", "abc", "abcdef", 1, 4, "abcd"},
    };
    for (const Case& c : cases) {
        edit.text = c.old_text;
        edit.max_length = c.limit;
        EXPECT_TRUE(input::change_text(edit, c.new_text, c.caret)) << c.name;
        EXPECT_EQ(edit.text, c.kept) << c.name;
    }
}

// Typed or pasted text CP932 cannot hold all of: kept whole, a character CP932 lacks as "?" (one
// per character, whatever its length in UTF-8) or as its plain look-alike, CP932's own characters
// as they are.
TEST(Input, TypedTextKeepsWhatCp932CannotHoldAsALookAlikeOrAQuestionMark) {
    struct Case {
        const char* typed;  // UTF-8
        std::string cp932;
        bool replaced, lost;
    };
    const Case cases[] = {
        {"Dear Seán, 山田です", "Dear Se?n, 山田です"_sj, true, true},
        {"Hangul 한국어, emoji 😀!", "Hangul ???, emoji ?!", true, true},
        // Characters whose CP932 form reads back as another: CP932 holds them as that one.
        {"1990—2000 〜 −5", "1990―2000 ～ －5"_sj, false, false},
        {"a\u00A0b\u2009c\u202Fd", "a b c d", true, false},
        {"2010\u20132020, non\u2011breaking", "2010-2020, non-breaking", true, false},
        {"\u2022 one \u00B7 two", "・ one ・ two"_sj, true, false},
        {"\uFEFFsoft\u00ADhy\u200Bphen\u200D", "softhyphen", true, false},
        // Marks that set the direction of the text and show nothing, copied from a web page.
        {"\u200Ehanako@example.jp\u200F\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069\u061C",
         "hanako@example.jp", true, false},
        {"l\u00A0é\r\n", "l ?\r\n", true, true},
        {"", "", false, false},
    };
    for (const Case& c : cases) {
        TypedText typed = typed_text(c.typed);
        EXPECT_EQ(typed.cp932, c.cp932) << c.typed;
        EXPECT_EQ(typed.replaced, c.replaced) << c.typed;
        EXPECT_EQ(typed.lost, c.lost) << c.typed;
    }
}

// Where each look-alike and "?" stands in the CP932 text, and what it stands for; what was dropped
// stands nowhere.
TEST(Input, TypedTextSaysWhereEachStandInStands) {
    struct Case {
        const char* typed;  // UTF-8
        std::vector<StandIn> stand_ins;
    };
    const Case cases[] = {
        {"jos\u00E9@example.es", {{3, 1, 0xE9}}},
        {"山田 😀\u00A0\u2022x", {{5, 1, 0x1F600}, {6, 1, 0xA0}, {7, 2, 0x2022}}},
        {"a\u200E\u200Bb\u2013", {{2, 1, 0x2013}}},
        {"e\u0301\xFF", {{1, 1, 0x301}, {2, 1, 0xFFFD}}},  // a combining accent; a byte that is no UTF-8
        {"山田", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(typed_text(c.typed).stand_ins, c.stand_ins) << c.typed;
}

// Ctrl+V: the clipboard's text at the end of a box. In a box with exact parts (here the whole text
// but its blanks, as in a URL box) a look-alike or a "?" would make another text: the paste is
// refused whole, nothing changes, and a box names the character and shows where it stood. What
// shows nothing is dropped there too, and a plain box takes every paste as typed_text says.
TEST(Input, APasteThatWouldPutAStandInIntoAnExactPartIsRefused) {
    test::Harness h;
    std::vector<std::string> changes;
    handlers().set("TEXT1_CHANGE", [&] { changes.push_back("TEXT1_CHANGE"); });
    Control& box = shown_form().add("TEXT1", ControlKind::Edit);
    const std::string why = "この欄では使えない文字 "_sj;
    const std::string refused = " があるため、貼り付けませんでした。   \r\n\r\n"_sj;
    struct Case {
        bool exact;
        std::string old_text;
        const char* pasted;  // UTF-8
        std::string kept;
        std::string message;  // empty: none
    };
    const Case cases[] = {
        {true, "", "jos\u00E9@example.es", "", why + "U+00E9" + refused + "jos【?】@example.es"_sj},
        {true, "", "hanako@example.jp\u200E", "hanako@example.jp", ""},
        {true, "", "\u00A0https://example.jp/M\u00FCller\u00A0", "", why + "U+00FC" + refused + "https://example.jp/M【?】ller"_sj},
        {true, "", "taro\u2013x@example.jp", "", why + "U+2013" + refused + "taro【-】x@example.jp"_sj},
        // Blanks at the ends are no part of the text: a no-break space there goes in as a blank.
        {true, "", "\u00A0taro@example.jp\u00A0", " taro@example.jp ", ""},
        {true, "http://", "\u00E9", "", why + "U+00E9" + refused + "http://【?】"_sj},
        {true, "", "山田", "山田"_sj, ""},
        // A long text shows 40 bytes on either side.
        {true, "", "https://example.jp/0123456789012345678901234567890123456789abc/\u00E9/0123456789012345678901234567890123456789abc",
         "", why + "U+00E9" + refused + "…456789012345678901234567890123456789abc/【?】/012345678901234567890123456789012345678…"_sj},
        {false, "", "jos\u00E9@example.es", "jos?@example.es", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        box.exact_parts = c.exact ? std::function(whole_text) : nullptr;
        box.text = c.old_text;
        h.platform.clipboard.content = c.pasted;
        h.boxes().clear();
        changes.clear();
        input::paste(box);
        run_queued_events();
        EXPECT_EQ(box.text, c.old_text + c.kept);
        EXPECT_EQ(changes.size(), c.kept.empty() ? 0u : 1u);
        if (c.message.empty()) {
            EXPECT_TRUE(h.boxes().shown().empty());
        } else {
            ASSERT_EQ(h.boxes().shown().size(), 1u);
            EXPECT_EQ(h.boxes().shown()[0].owner, "FORM1");
            EXPECT_EQ(h.boxes().shown()[0].title, "BAD CHARACTER");
            EXPECT_EQ(h.boxes().shown()[0].text, c.message);
        }
    }
}

// Ctrl+V of lines into each kind of box: a box of several lines takes them as they came; in a box
// one line high a line break between two texts stands for the separator of a box of addresses (a
// blank where a name stands over its address in brackets, or inside quotes) and for a blank in any
// other, never joined and never left raw in a line edit; a box that takes Enter as CR LF keeps the
// line break that ends the paste as Enter.
TEST(Input, PastedLineBreaksStandForWhatSetsTheLinesApartInTheBox) {
    test::Harness h;
    Form& f = shown_form();
    enum Box { AddressLine, AddressBox, PlainLine, PlainBox, Body };
    std::vector<Control*> boxes;
    for (const char* name : {"TEXT1", "TEXT2", "TEXT3", "TEXT4", "TEXT5"}) boxes.push_back(&f.add(name, ControlKind::Edit));
    for (Box b : {AddressBox, PlainBox, Body}) boxes[b]->multiline = true;
    boxes[Body]->word_wrap = true;
    for (Box b : {AddressLine, AddressBox}) boxes[b]->pasted_line_separator = ',';
    boxes[PlainLine]->exact_parts = whole_text;
    struct Case {
        Box box;
        std::string old_text;
        const char* pasted;  // UTF-8
        std::string kept;
    };
    const Case cases[] = {
        {PlainBox, "", "一行目の件名\r\n二行目", "一行目の件名 二行目"_sj},
        {PlainBox, "件名"_sj, "\r\n二行目\r\n\r\n", "件名 二行目 \r\n"_sj},
        {PlainBox, "", "\n", "\r\n"},  // Enter, as Enter types it there
        {PlainBox, "件名"_sj, "二行目\r", "件名二行目\r\n"_sj},
        {PlainLine, "", "a\rb\r\n c", "a b  c"},
        {PlainLine, "a", "\r\n", "a "},
        {AddressLine, "taro@example.jp", "\n", "taro@example.jp "},
        {AddressLine, "", "taro@example.jp\n山田様\r\n\r\n", "taro@example.jp,山田様  "_sj},
        {AddressBox, "", "山田様\r\n\r\n <taro@example.jp>\r\n", "山田様   <taro@example.jp>\r\n"_sj},
        {AddressBox, "", "花子 <hanako@example.jp>\r\n<taro@example.jp>", "花子 <hanako@example.jp>, <taro@example.jp>"_sj},
        {AddressBox, "", "\"taro@example.jp\"\r\n<taro@example.jp>", "\"taro@example.jp\" <taro@example.jp>"},
        {AddressBox, "\"山田"_sj, "\r\n太郎\" <taro@example.jp>", "\"山田 太郎\" <taro@example.jp>"_sj},
        {AddressBox, "hanako@example.jp,", "\r\n\r\ntaro@example.jp", "hanako@example.jp,  taro@example.jp"},
        {Body, "", "a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        Control& box = *boxes[c.box];
        box.text = c.old_text;
        h.platform.clipboard.content = c.pasted;
        input::paste(box);
        run_queued_events();
        EXPECT_EQ(box.text, c.kept);
    }
    // What the paste refuses is shown where it stood, past a line break that became one blank.
    boxes[PlainLine]->text = "";
    h.platform.clipboard.content = "https://example.jp/\r\nM\u00FCller";
    h.boxes().clear();
    input::paste(*boxes[PlainLine]);
    ASSERT_EQ(h.boxes().shown().size(), 1u);
    EXPECT_EQ(h.boxes().shown()[0].text,
              "この欄では使えない文字 U+00FC があるため、貼り付けませんでした。   \r\n\r\nhttps://example.jp/ M【?】ller"_sj);
}

TEST(Input, ComboRowAndSecondClickOfADoubleClick) {
    test::Harness h;
    std::vector<std::string> ran;
    for (const char* name : {"COMBO1_CHANGE", "LIST3_CLICK", "LIST3_DBLCLICK"}) {
        handlers().set(name, [&ran, n = std::string(name)] { ran.push_back(n); });
    }
    Form& f = shown_form();
    Control& combo = f.add("COMBO1", ControlKind::ComboBox);
    combo.set_items({"JOB", "HOBBY"});
    EXPECT_TRUE(input::click_row(combo, 1));
    EXPECT_EQ(combo.text, "HOBBY");
    Control& list = f.add("LIST3", ControlKind::ListBox);
    list.set_items({"a", "b"});
    input::click_row(list, 1);
    input::second_click_row(list, 1);
    EXPECT_FALSE(input::second_click_row(list, 2));  // no such row
    run_queued_events();
    EXPECT_EQ(ran, (std::vector<std::string>{"COMBO1_CHANGE", "LIST3_CLICK", "LIST3_DBLCLICK"}));
    for (int i = 0; i < 30; ++i) list.add_item("r");
    input::scroll_list(list, 12);
    EXPECT_EQ(list.top_index(), 12);
}

// Every key that moves the highlight selects the row as a click does, one "_CLICK" per move: a
// list of 40 rows showing 10, from the row and top row given.
TEST(Input, KeysMoveTheHighlightAsAClickDoes) {
    test::Harness h;
    int clicks = 0;
    handlers().set("LIST3_CLICK", [&clicks] { ++clicks; });
    Control& list = shown_form().add("LIST3", ControlKind::ListBox);
    list.visible_rows = 10;
    std::vector<std::string> rows;
    for (int i = 0; i < 40; ++i) rows.push_back("row " + std::to_string(i));
    using input::ListKey;
    struct Case {
        int from, top;
        ListKey key;
        int to;  // the highlighted row after the key; `from` when it stays
    };
    const Case cases[] = {
        {5, 0, ListKey::Down, 6},        {5, 0, ListKey::Up, 4},         {-1, 0, ListKey::Down, 0},
        {-1, 0, ListKey::Up, 0},         {0, 0, ListKey::Up, 0},         {39, 30, ListKey::Down, 39},
        {12, 5, ListKey::Home, 0},       {12, 5, ListKey::End, 39},      {39, 30, ListKey::End, 39},
        {7, 5, ListKey::PageDown, 14},   {14, 5, ListKey::PageDown, 23}, {35, 30, ListKey::PageDown, 39},
        {-1, 0, ListKey::PageDown, 9},   {12, 5, ListKey::PageUp, 5},    {5, 5, ListKey::PageUp, 0},
        {25, 20, ListKey::PageUp, 20},   {20, 20, ListKey::PageUp, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.from << ", key " << static_cast<int>(c.key));
        list.set_items(rows);
        list.set_top_index(c.top);
        list.select(c.from);
        clicks = 0;
        EXPECT_EQ(input::press_list_key(list, c.key), c.to != c.from);
        run_queued_events();
        EXPECT_EQ(list.selected(), c.to);
        EXPECT_EQ(clicks, c.to != c.from ? 1 : 0);
        EXPECT_GE(list.selected(), list.top_index());  // the highlight is in sight
        EXPECT_LT(list.selected(), list.top_index() + list.visible_rows);
    }

    // A character typed finds the next row that begins with it, from the top again after the last.
    list.set_items({"Abe", "ito", "Imai", "Ueda"});
    list.select(2);
    EXPECT_TRUE(input::type_in_list(list, "i"));
    EXPECT_EQ(list.selected(), 1);
    EXPECT_FALSE(input::type_in_list(list, "x"));
    EXPECT_EQ(list.selected(), 1);
    list.set_items({"Abe"});
    EXPECT_TRUE(input::type_in_list(list, "a"));  // nothing highlighted yet
    EXPECT_FALSE(input::type_in_list(list, "a"));  // the only such row is highlighted already
    list.enabled = false;
    EXPECT_FALSE(input::press_list_key(list, ListKey::End));
}

}  // namespace
}  // namespace tv::platform
