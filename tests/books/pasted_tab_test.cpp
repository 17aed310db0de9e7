// An address pasted from a table's cell brings a tab after it. The address book takes it as the To
// box, the kept mail, the forward address and the account take it, a domain typed with a sentence
// dot included, and so does the import of a CSV or vCard cell that holds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "books_fixture.h"

namespace tv::books {
namespace {

const std::string kPlaceholder = "\" \",\" \"\r\n";

std::string record(const std::string& name, const std::string& address) {
    return "\"" + name + "\",\"" + address + "\"\r\n";
}

struct PastedTabTest : BooksTest {
    PastedTabTest() { h.write(kAddressBook, kPlaceholder); }
};

TEST_F(PastedTabTest, TheBookAndTheImportTakeAnAddressWithATabAfterIt) {
    open("ADDRESS");
    std::string book = kPlaceholder;
    for (const char* address : {"taro@example.com\t", "jiro@example。com\t", "saburo@docomo.ne。jp\t"}) {
        SCOPED_TRACE(address);
        type("EDIT9", "山田"_sj);
        type("EDIT10", "");
        h.platform.clipboard.content = address;
        pf::input::paste(box("EDIT10"));
        h.settle();
        h.click("FORM7", "BUTTON9");
        EXPECT_TRUE(h.boxes().shown().empty()) << to_utf8(h.boxes().shown().empty() ? "" : h.boxes().shown()[0].text);
        h.boxes().clear();
        book += record("山田"_sj, sj(address));
        EXPECT_EQ(h.read(kAddressBook), book);
    }
    // A cell of a CSV row and a card's address, each with a tab after it: imported, nothing told left out.
    std::filesystem::path exports = h.folder / "exports";
    std::filesystem::create_directories(exports);
    std::ofstream(exports / "book.csv", std::ios::binary) << "Name,E-mail Address\r\nTaro,taro@example。com\t\r\n"_sj;
    std::ofstream(exports / "card.vcf", std::ios::binary)
        << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jiro\r\nEMAIL:jiro@example。com\t\r\nEND:VCARD\r\n"_sj;
    h.platform.dialogs.choose_next(exports.string());
    h.click("FORM7", "BUTTON8");
    ASSERT_EQ(h.boxes().shown().size(), 2u);
    EXPECT_EQ(h.boxes().shown()[1].text, "アドレス帳をインポートしました。    "_sj);
    std::string imported = h.read(kAddressBook);
    EXPECT_NE(imported.find("\"Taro\",\"taro@example。com"_sj), std::string::npos) << to_utf8(imported);
    EXPECT_NE(imported.find("\"Jiro\",\"jiro@example。com"_sj), std::string::npos) << to_utf8(imported);
}

}  // namespace
}  // namespace tv::books
