// A box that quotes what the user typed or a file held quotes a long one cut (common/quoted_text.h), in
// every place an address is typed or read: a paste of 9,607 bytes named whole made a box taller than
// the screen, its OK out of reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "answering/answering_program.h"
#include "common/quoted_text.h"

namespace tv::test {
namespace {

namespace pf = tv::platform;

// The address of sentence dots of two kinds that a user pasted: 9,607 bytes.
std::string long_address() {
    std::string address = "taro@";
    for (int i = 0; i < 800; ++i) address += "例え．例え。"_sj;
    return address + "jp";
}

void type(const char* form, const char* box, const std::string& text) {
    pf::input::focus(pf::form(form).control(box));
    pf::input::change_text(pf::form(form).control(box), text);
}

// A window opened from the main window's `menu`, a name typed into `name_box` (where it has one), the
// address into `address_box`, then `button`.
std::function<void(AnsweringProgram&)> typed_into(const char* menu, const char* form, const char* name_box,
                                                  const char* address_box, const char* button, const std::string& address) {
    return [=](AnsweringProgram& p) {
        p.h.click("MAINFORM", menu);
        if (name_box) type(form, name_box, "山田"_sj);
        type(form, address_box, address);
        p.h.click(form, button);
    };
}

TEST(LongQuotes, EveryBoxThatTakesAnAddressQuotesALongOneCut) {
    const std::string address = long_address();
    struct Case {
        const char* box;
        std::function<void(AnsweringProgram&)> act;
    };
    const Case cases[] = {
        {"the To box",
         [&](AnsweringProgram& p) {
             p.h.click("MAINFORM", "BUTTON1");
             type("FORM9", "EDIT12", address);
             type("FORM9", "EDIT14", "s");
             p.h.click("FORM9", "BUTTON27");
         }},
        {"a kept mail, sent",
         [&](AnsweringProgram& p) {
             p.h.write_lines("SYSTEM_F\\BADSOU\\20261201100000_DEL_SOUSIN.txt",
                             {"TO:" + address, "FROM:Taro<taro@example.jp>", "SUBJECT:kept", "body", "FILE:", "MAIL_END"});
             p.h.click("MAINFORM", "BUTTON72");
             pf::input::double_click_row(pf::form("FORM10").control("LIST30"), 0);
             p.h.settle();
             p.h.click("FORM9", "BUTTON27");
         }},
        {"the stored forward address at the mode's start",
         [&](AnsweringProgram& p) {
             globals().FORWARD_ADDRESS = address;
             p.h.click("MAINFORM", "BUTTON30");
         }},
        {"the book's address", typed_into("ADDRESS", "FORM7", "EDIT9", "EDIT10", "BUTTON9", address)},
        {"the account's address", typed_into("KANKYOYU", "FORM4", nullptr, "EDIT3", "BUTTON6", address)},
        {"the reject book's address", typed_into("KYOHI_ADDRESS", "FORM12", "EDIT16", "EDIT17", "BUTTON36", address)},
        {"an entry an earlier version stored",
         [&](AnsweringProgram& p) {
             p.h.write_lines("SYSTEM_F\\KYOHI_ADDRESS.txt", {"\" \",\" \"", "\"山田\",\""_sj + address + "\""});
             p.h.click("MAINFORM", "KYOHI_ADDRESS");
         }},
        {"the import",
         [&](AnsweringProgram& p) {
             p.h.make_folder("exports");
             std::ofstream(p.h.folder / "exports" / "book.csv", std::ios::binary)
                 << "Name,E-mail Address\r\n" + "山田,"_sj + address + "\r\nGood,good@example.jp\r\n";
             p.h.click("MAINFORM", "ADDRESS");
             p.h.platform.dialogs.choose_next((p.h.folder / "exports").string());
             p.h.boxes().answer_next(pf::MsgAnswer::Ok);
             p.h.click("FORM7", "BUTTON8");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        AnsweringProgram p;
        p.h.boxes().clear();
        c.act(p);
        const auto& shown = p.h.boxes().shown();
        ASSERT_FALSE(shown.empty());
        const std::string& text = shown.back().text;
        // The quote is cut where it ends, so the box fits any screen: a few quotes and their words.
        EXPECT_NE(text.find("…"_sj), std::string::npos);
        EXPECT_LT(text.size(), 5 * kQuotedBytes);
        EXPECT_TRUE(p.requests.empty());
    }
}

}  // namespace
}  // namespace tv::test
