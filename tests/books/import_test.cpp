#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "books/book_address.h"
#include "books/export_charset.h"
#include "common/charset_converter.h"
#include "common/quoted_text.h"
#include "books_fixture.h"
#include "broken_listing.h"
#include "common/globals.h"

namespace tv::books {
namespace {

const std::string kPlaceholder = "\" \",\" \"\r\n";
const std::string kOldBook = kPlaceholder + "\"Old\",\"old@example.jp\"\r\n";

// The bytes of a literal, NUL bytes included.
template <std::size_t N>
std::string bytes_of(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

std::string record(const std::string& name, const std::string& address) {
    return "\"" + name + "\",\"" + address + "\"\r\n";
}

// The outcome's words: the import done, the heading of the contacts it left out and of the addresses
// it left out of contacts that came in, and one contact with the reason below it.
std::string done_text() { return "アドレス帳をインポートしました。    "_sj; }
std::string left_out_heading() {
    return "\r\n\r\n" + "次の連絡先は、メールアドレスをそのまま使えないため、インポートしませんでした。    "_sj;
}
std::string partly_heading() {
    return "\r\n\r\n" + "次の連絡先はインポートしましたが、そのまま使えないメールアドレスはインポートしませんでした。    "_sj;
}
std::string left_out(const std::string& contact, const std::string& reason) { return "\r\n" + contact + "\r\n　"_sj + reason; }
// The heading of the rows whose further fields were left out, and the reason under each such row.
std::string fields_heading() {
    return "\r\n\r\n" + "次の行は、表示名とメールアドレスの後の項目をインポートしませんでした。    "_sj;
}
std::string rest(const std::string& fields) { return "インポートしなかった項目："_sj + fields; }

struct ImportTest : BooksTest {
    std::string exports;  // the chosen folder, as the folder browser gives it
    std::vector<int> pauses;  // the import's, from its question to the box of its outcome

    ImportTest() {
        exports = (h.folder / "exports").string();
        h.make_folder("exports");
        h.write(kAddressBook, kOldBook);
    }
    // A file of the export folder by its name on the disk (any bytes but "/").
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(std::filesystem::path(exports) / name, std::ios::binary) << bytes;
    }
    // Opens the address book and imports from the export folder.
    void import() {
        open("ADDRESS");
        h.platform.dialogs.choose_next(exports);
        h.boxes().while_shown = [this](const pf::MessageBoxRequest& box) {
            if (box.title == "インポート"_sj) {
                h.clock().reset_pauses();
            } else {
                pauses = h.clock().pauses();
            }
        };
        h.click("FORM7", "BUTTON8");
        h.boxes().while_shown = nullptr;
    }
    // Imports `files`, the only files of the export folder, over the old book.
    void import_files(const std::vector<std::pair<std::string, std::string>>& files) {
        std::filesystem::remove_all(exports);
        h.make_folder("exports");
        h.write(kAddressBook, kOldBook);
        for (const auto& [name, bytes] : files) put(name, bytes);
        import();
    }
    // A pause as the old book goes, then one before each imported entry is listed.
    static std::vector<int> pauses_for(std::size_t entries) { return std::vector<int>(entries + 1, 20); }
    void expect_old_book_kept() {
        EXPECT_EQ(h.read(kAddressBook), kOldBook);
        EXPECT_EQ(rows(), (std::vector<std::string>{book_list_row({"Old", "old@example.jp"})}));
        EXPECT_TRUE(pf::form("FORM7").enabled);
    }
    // The question, then the box of the outcome.
    void expect_outcome(const std::string& title, const std::string& text) {
        ASSERT_EQ(h.boxes().shown().size(), 2u);
        EXPECT_EQ(h.boxes().shown()[0].title, "インポート"_sj);
        EXPECT_EQ(h.boxes().shown()[1].title, title);
        EXPECT_EQ(h.boxes().shown()[1].text, text);
    }
};

// A folder of CSV exports: every CSV file and every vCard file it holds, in listing order.
TEST_F(ImportTest, CsvFilesOfTheFolderReplaceTheBook) {
    put("book.CSV", "Name,E-mail Address\r\n"
                    "\"Yamada, Taro\",taro@example.jp\r\n"
                    "Three,three@example.jp,extra field\r\n"
                    "No address,\r\n"
                    ",noname@example.jp\r\n"
                    "\"Say \"\"hi\"\"\",\" spaced@example.jp \"\r\n"
                    "Colon: name,colon@example.jp\r\n"
                    " \"Blank, Before\" ,blank@example.jp,\"a note\r\nof two lines\"\r\n"
                    "\r\n");
    put("card.vcf", "BEGIN:VCARD\r\nFN:Card\r\nEMAIL:card@example.jp\r\nEND:VCARD\r\n");
    put("second.csv", "Name,E-mail Address\r\nSecond,second@example.jp\r\n");
    globals().OS_GENERATION = "2";
    import();
    // The fields after a row's name and address have no place in the book: each such row is named.
    expect_outcome("DONE", done_text() + fields_heading() + left_out("Three <three@example.jp>", rest("extra field")) +
                               left_out("Blank, Before <blank@example.jp>", rest("a note of two lines")));
    EXPECT_EQ(h.read(kAddressBook), kPlaceholder + record("Yamada, Taro", "taro@example.jp") +
                                        record("Three", "three@example.jp") + record("", "noname@example.jp") +
                                        record("Say hi", "spaced@example.jp") + record("Colon: name", "colon@example.jp") +
                                        record("Blank, Before", "blank@example.jp") + record("Card", "card@example.jp") +
                                        record("Second", "second@example.jp"));
    EXPECT_EQ(rows().size(), 8u);
    EXPECT_EQ(pauses, pauses_for(8));
    EXPECT_TRUE(pf::form("FORM7").enabled);
    EXPECT_EQ(pf::form("FORM7").pointer, pf::MousePointer::Arrow);
}

TEST_F(ImportTest, VcardFilesReplaceTheBook) {
    // UTF-8 with LF line ends, two cards, a folded name, a group prefix and a preferred address.
    put("contacts.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:山田\n  太郎\nitem1.EMAIL;TYPE=INTERNET:first@example.jp\n"
                        "email;type=INTERNET,pref:taro@example.jp\nEND:VCARD\n"
                        "begin:vcard\nfn:Ito\\, Jiro\nEMAIL:jiro@example.jp\nend:vcard\n");
    // CP932 with CR LF, the format older programs wrote.
    put("sato.VCF", "BEGIN:VCARD\r\nFN:" + "佐藤"_sj + "\r\nEMAIL;PREF;INTERNET:sato@example.jp\r\nEND:VCARD\r\n");
    put("noaddress.vcf", "BEGIN:VCARD\r\nFN:Nobody\r\nEND:VCARD\r\n");
    put("book.csv", "Name,E-mail\r\nCsv,csv@example.jp\r\n");
    import();
    expect_outcome("DONE", "アドレス帳をインポートしました。    "_sj);
    std::string book = h.read(kAddressBook);
    EXPECT_NE(book.find(record("Csv", "csv@example.jp")), std::string::npos);
    // Both addresses of the card, the preferred one first.
    EXPECT_NE(book.find(record("山田 太郎"_sj, "taro@example.jp") + record("山田 太郎"_sj, "first@example.jp")), std::string::npos);
    EXPECT_NE(book.find(record("Ito, Jiro", "jiro@example.jp")), std::string::npos);
    EXPECT_NE(book.find(record("佐藤"_sj, "sato@example.jp")), std::string::npos);
    EXPECT_EQ(read_book(kAddressBook).size(), 5u);
    EXPECT_EQ(rows().size(), 5u);
    EXPECT_EQ(pauses, pauses_for(5));
}

// A card without FN (vCard 2.1 lets it out; older phones wrote N alone) is named by N: a Japanese name
// family name first, one in ASCII given name first, one in quoted-printable decoded. FN wins where both are.
TEST_F(ImportTest, ACardWithoutAFullNameIsNamedByItsParts) {
    put("phone.vcf", "BEGIN:VCARD\r\nVERSION:2.1\r\nN:" + "山田;太郎;;;"_sj + "\r\nEMAIL:yamada@example.jp\r\nEND:VCARD\r\n"
                     "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Smith;John;;Mr.;\r\nEMAIL:john@example.com\r\nEND:VCARD\r\n"
                     "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E4=BD=90=E8=97=A4;=E8=8A=B1=E5=AD=90\r\n"
                     "EMAIL:sato@example.jp\r\nEND:VCARD\r\n"
                     "BEGIN:VCARD\r\nVERSION:2.1\r\nN:" + "表;"_sj + "\r\nEMAIL:hyo@example.jp\r\nEND:VCARD\r\n"
                     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ito;Jiro;;;\r\nFN:" + "伊藤 次郎"_sj + "\r\nEMAIL:ito@example.jp\r\nEND:VCARD\r\n");
    import();
    expect_outcome("DONE", "アドレス帳をインポートしました。    "_sj);
    std::string book = h.read(kAddressBook);
    EXPECT_NE(book.find(record("山田 太郎"_sj, "yamada@example.jp")), std::string::npos);
    EXPECT_NE(book.find(record("John Smith", "john@example.com")), std::string::npos);
    EXPECT_NE(book.find(record("佐藤 花子"_sj, "sato@example.jp")), std::string::npos);
    EXPECT_NE(book.find(record("表"_sj, "hyo@example.jp")), std::string::npos);
    EXPECT_NE(book.find(record("伊藤 次郎"_sj, "ito@example.jp")), std::string::npos);
}

// Every file of the folder is read whatever its name on the disk holds: a letter CP932 cannot hold,
// a character whose CP932 form names another file ("〜" U+301C comes back as "～" U+FF5E), CP932
// bytes that are no UTF-8 (a name from an archive made on Windows), a backslash.
TEST_F(ImportTest, EveryFileIsReadWhateverItsName) {
    const std::vector<std::pair<std::string, std::string>> files{
        {"José.vcf", "jose@example.jp"},      {"Łukasz.vcf", "lukasz@example.jp"},
        {"〜wave.vcf", "wave@example.jp"},      {"山田.vcf"_sj, "yamada@example.jp"},
        {"back\\slash.csv", "back@example.jp"},
    };
    for (const auto& [name, address] : files) {
        if (name.ends_with(".csv")) {
            put(name, "Name,E-mail Address\r\nBack,back@example.jp\r\n");
        } else {
            put(name, "BEGIN:VCARD\r\nFN:Jos\xC3\xA9\r\nEMAIL:" + address + "\r\nEND:VCARD\r\n");
        }
    }
    import();
    expect_outcome("DONE", "アドレス帳をインポートしました。    "_sj);
    std::string book = h.read(kAddressBook);
    for (const auto& [name, address] : files) EXPECT_NE(book.find(address), std::string::npos) << address;
    EXPECT_EQ(read_book(kAddressBook).size(), files.size());
    EXPECT_NE(book.find(record("Jos?", "jose@example.jp")), std::string::npos);  // the letter as "?"
    EXPECT_EQ(pf::form("FORM7").control("LIST6").items(),
              (std::vector<std::string>{"?ukasz.vcf", "back\\slash.csv", "Jos?.vcf", "～wave.vcf"_sj, "山田.vcf"_sj}));
}

// An address with a character CP932 cannot hold would come in with "?", a letter an address may
// hold, and mail would go to an address nobody gave: it is not imported, and the outcome names each
// contact that came without an address, with why (five, then how many more). So is one the book's own
// address box refuses, with that box's reason: a word or a sign typed after its domain
// ("taro@example.jp様", "taro@example.jp。山田"), a top-level label outside ASCII that is no top-level
// domain, a suffix after a whole domain ("taro@example.jp。com"). A "?" the file holds is its own, a
// mark that shows nothing is left out, and a card with another address comes with that one.
TEST_F(ImportTest, AnAddressNobodyGaveIsNotImportedAndItsContactNamed) {
    const std::string done = done_text(), not_imported = left_out_heading();
    const std::string lost = "メールアドレスに使えない文字があります。"_sj;
    const auto left = left_out;
    auto after = [](const char* word) {
        return "ｅメール・アドレスの後に「"_sj + sj(word) + "」が付いています。名前は表示名の欄に入力して下さい。"_sj;
    };
    const std::string no_vcard = "使用可能なＶＣＦファイルがありませんでした。    "_sj;
    auto card = [](const std::string& name, const std::vector<std::string>& emails) {
        std::string c = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + name + "\r\n";
        for (const auto& e : emails) c += e + "\r\n";
        return c + "END:VCARD\r\n";
    };
    std::vector<std::pair<std::string, std::string>> many;
    std::string many_named;
    for (int i = 0; i < 12; ++i) {
        std::string n = std::to_string(i);
        many.push_back({"c" + n + ".vcf", card("Jos\u00E9 " + n, {"EMAIL:jos\u00E9" + n + "@example.es"})});
    }
    for (const char* n : {"0", "1", "10", "11", "2"}) {
        many_named += left("Jos? " + std::string(n) + " <jos?" + n + "@example.es>", lost);
    }
    many.push_back({"good.vcf", card("Good", {"EMAIL:good@example.jp"})});
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::string title, text, book;
    };
    const Case cases[] = {
        {"in the local part",
         {{"jose.vcf", card("Jos\u00E9 Garc\u00EDa", {"EMAIL;TYPE=INTERNET:jos\u00E9@example.es"})},
          {"good.vcf", card("Good", {"EMAIL:good@example.jp"})}},
         "DONE", done + not_imported + left("Jos? Garc?a <jos?@example.es>", lost), kPlaceholder + record("Good", "good@example.jp")},
        {"in the domain, a card without a name",
         {{"a.vcf", card("", {"EMAIL:m@m\u00FCller.de"})}, {"good.vcf", card("Good", {"EMAIL:good@example.jp"})}},
         "DONE", done + not_imported + left("m@m?ller.de", lost), kPlaceholder + record("Good", "good@example.jp")},
        {"the preferred one, beside one that can go",
         {{"two.vcf", card("Jos\u00E9", {"EMAIL;PREF:jos\u00E9@example.es", "EMAIL:jose@example.es"})}},
         "DONE", done + partly_heading() + left("Jos? <jos?@example.es>", lost), kPlaceholder + record("Jos?", "jose@example.es")},
        {"a question mark of the file, and a mark that shows nothing",
         {{"q.vcf", card("Who", {"EMAIL:who?@example.jp"}) + card("Mark", {"EMAIL:mark@example.jp\u200E"})}},
         "DONE", done, kPlaceholder + record("Who", "who?@example.jp") + record("Mark", "mark@example.jp")},
        // CP932 would read its bytes as "窶ｮ": a file whose only characters past ASCII are such
        // marks is UTF-8.
        {"a direction mark the only character past ASCII", {{"rlo.vcf", card("Rlo", {"EMAIL:jo\u202Ese@example.es"})}},
         "DONE", done, kPlaceholder + record("Rlo", "jose@example.es")},
        {"every contact", {{"jose.vcf", card("Jos\u00E9", {"EMAIL:jos\u00E9@example.es"})}},
         "BAD FILE", no_vcard + not_imported + left("Jos? <jos?@example.es>", lost), kOldBook},
        {"a CSV row", {{"book.csv", "Name,E-mail Address\r\nJos\u00E9,jos\u00E9@example.es\r\nGood,good@example.jp\r\n"}},
         "DONE", done + not_imported + left("Jos? <jos?@example.es>", lost), kPlaceholder + record("Good", "good@example.jp")},
        {"a word after the domain",
         {{"sama.vcf", card("山田", {"EMAIL:taro@example.jp様"})}, {"good.vcf", card("Good", {"EMAIL:good@example.jp"})}},
         "DONE", done + not_imported + left("山田 <taro@example.jp様>"_sj, after("様")), kPlaceholder + record("Good", "good@example.jp")},
        {"a full-width sign after the domain, in a CSV row",
         {{"book.csv", "Name,E-mail Address\r\nTaro,taro@example.jp！\r\nGood,good@example.jp\r\n"}},
         "DONE", done + not_imported + left("Taro <taro@example.jp！>"_sj, after("！")), kPlaceholder + record("Good", "good@example.jp")},
        {"a word after a dot after the domain",
         {{"dot.vcf", card("山田", {"EMAIL:taro@example.jp。山田"})}, {"good.vcf", card("Good", {"EMAIL:good@example.jp"})}},
         "DONE",
         done + not_imported +
             left("山田 <taro@example.jp。山田>"_sj,
                  "ｅメール・アドレスの後に「。山田」が付いています。アドレスの後に続けた文なら消して下さい。"_sj),
         kPlaceholder + record("Good", "good@example.jp")},
        {"a word after a sentence dot and a sign after the domain, in a CSV row",
         {{"book.csv", "Name,E-mail Address\r\nCom,taro@example.jp。com\r\nSign,jiro@example.jp!\r\nGood,good@example.jp\r\n"_sj}},
         "DONE",
         done + not_imported +
             left("Com <taro@example.jp。com>"_sj,
                  "宛先のアドレスに半角でないドットがあります。「taro@example.jp.com」宛てなら、ドットは半角の「.」で入力して下さい。"
                  "「。com」がアドレスの後に続けた文なら消して下さい。"_sj) +
             left("Sign <jiro@example.jp!>", after("!")),
         kPlaceholder + record("Good", "good@example.jp")},
        {"a top-level label that is no domain, in a CSV row",
         {{"book.csv", "Name,E-mail Address\r\nInfo,info@例え.テスト様\r\nGood,good@例え.みんな\r\n"}},
         "DONE",
         done + not_imported +
             left("Info <info@例え.テスト様>"_sj,
                  "宛先のアドレスの末尾の「テスト様」は実在するドメインではありません。アドレスを確かめて下さい。"_sj),
         kPlaceholder + record("Good", "good@例え.みんな"_sj)},
        {"the preferred one with a word after it, beside one that can go",
         {{"two.vcf", card("山田", {"EMAIL;PREF:taro@example.jp様", "EMAIL:taro@example.jp"})}},
         "DONE", done + partly_heading() + left("山田 <taro@example.jp様>"_sj, after("様")),
         kPlaceholder + record("山田"_sj, "taro@example.jp")},
        {"twelve contacts", many, "DONE", done + not_imported + many_named + "\r\n" + "ほか 7 件"_sj,
         kPlaceholder + record("Good", "good@example.jp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        import_files(c.files);
        expect_outcome(c.title, c.text);
        EXPECT_EQ(h.read(kAddressBook), c.book);
        h.click("FORM7", "BUTTON7");
        h.boxes().clear();
    }
}

// An export's address cell may hold a contact's addresses set apart as a To text sets them apart
// ("hanako@example.jp, taro@example.co.jp"): each gives an entry with the contact's name, and one the
// book would not take is named. Set apart by a sign a name holds ("、", "，", "；", "・"), they would be
// refused only at the send: they are named at once, with the address box's own reason. So is a name in
// its own letters under com, and a long address is named cut, so that the box fits the screen.
TEST_F(ImportTest, AnAddressCellOfSeveralGivesAnEntryForEachOrNamesWhatItLeftOut) {
    const std::string done = done_text(), not_imported = left_out_heading();
    const auto left = left_out;
    const std::string two = "アドレスが一つではありません。"_sj;
    std::string long_address = "taro@", dotted_start;
    for (int i = 0; i < 800; ++i) long_address += "例え．例え。"_sj;
    long_address += "jp";
    // The whole domain named, with ASCII dots, cut at a character boundary: "例え." is 5 bytes.
    while (("taro@" + dotted_start).size() + 5 <= kQuotedBytes) dotted_start += "例え."_sj;
    struct Case {
        const char* what;
        std::string file, bytes, text, book;
    };
    const Case cases[] = {
        {"two after a comma", "book.csv", "Name,E-mail Address\r\n花子,\"hanako@example.jp, taro@example.co.jp\"\r\n"_sj, done,
         kPlaceholder + record("花子"_sj, "hanako@example.jp") + record("花子"_sj, "taro@example.co.jp")},
        {"two after a semicolon, one a word after it", "book.csv",
         "Name,E-mail Address\r\n花子,hanako@example.jp;taro@example.co.jp様\r\n"_sj,
         done + partly_heading() +
             left("花子 <taro@example.co.jp様>"_sj, "ｅメール・アドレスの後に「様」が付いています。名前は表示名の欄に入力して下さい。"_sj),
         kPlaceholder + record("花子"_sj, "hanako@example.jp")},
        {"two in a card", "card.vcf",
         "BEGIN:VCARD\r\nFN:花子\r\nEMAIL:hanako@example.jp\\, taro@example.co.jp\r\nEND:VCARD\r\n"_sj, done,
         kPlaceholder + record("花子"_sj, "hanako@example.jp") + record("花子"_sj, "taro@example.co.jp")},
        // One address given twice in a cell is one entry, and one refusal.
        {"the same address twice, in either case", "book.csv",
         "Name,E-mail Address\r\n花子,\"hanako@example.jp, Hanako@Example.jp\"\r\n"_sj, done,
         kPlaceholder + record("花子"_sj, "hanako@example.jp")},
        {"the same refused address twice", "book.csv",
         "Name,E-mail Address\r\n花子,taro@example.jp様;taro@example.jp様\r\nGood,good@example.jp\r\n"_sj,
         done + not_imported +
             left("花子 <taro@example.jp様>"_sj, "ｅメール・アドレスの後に「様」が付いています。名前は表示名の欄に入力して下さい。"_sj),
         kPlaceholder + record("Good", "good@example.jp")},
        {"apart by signs a name holds", "book.csv",
         "Name,E-mail Address\r\nA,a@example.jp、b@example.jp\r\nB,a@example.jp，b@example.jp\r\n"
         "C,a@example.jp；b@example.jp\r\nD,a@example.jp・b@example.jp\r\nGood,good@example.jp\r\n"_sj,
         done + not_imported + left("A <a@example.jp、b@example.jp>"_sj, two) + left("B <a@example.jp，b@example.jp>"_sj, two) +
             left("C <a@example.jp；b@example.jp>"_sj, two) + left("D <a@example.jp・b@example.jp>"_sj, two),
         kPlaceholder + record("Good", "good@example.jp")},
        {"a name in its own letters under com", "book.csv",
         "Name,E-mail Address\r\n例え,taro@例え。com\r\nGood,good@example.jp\r\n"_sj,
         done + not_imported +
             left("例え <taro@例え。com>"_sj,
                  "宛先のアドレスに半角でないドットがあります。「taro@例え.com」宛てなら、ドットは半角の「.」で入力して下さい。"_sj),
         kPlaceholder + record("Good", "good@example.jp")},
        {"a whole domain, then a suffix, and two dots in a row", "book.csv",
         "Name,E-mail Address\r\nA,taro@example.jp。co.jp\r\nB,taro@example。。jp\r\nGood,good@example.jp\r\n"_sj,
         done + not_imported +
             left("A <taro@example.jp。co.jp>"_sj,
                  "宛先のアドレスに半角でないドットがあります。「taro@example.jp.co.jp」宛てなら、ドットは半角の「.」で入力して下さい。"
                  "「。co.jp」がアドレスの後に続けた文なら消して下さい。"_sj) +
             left("B <taro@example。。jp>"_sj, "宛先のアドレスが正しくありません。"_sj),
         kPlaceholder + record("Good", "good@example.jp")},
        {"an address of 9,607 bytes", "book.csv", "Name,E-mail Address\r\nLong," + long_address + "\r\nGood,good@example.jp\r\n",
         done + not_imported +
             left(left_whole_chars("Long <" + long_address, kQuotedBytes) + "…"_sj,
                  "宛先のアドレスに半角でないドットがあります。「taro@"_sj + dotted_start + "…」宛てなら、ドットは半角の「.」で入力して下さい。"_sj),
         kPlaceholder + record("Good", "good@example.jp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        import_files({{c.file, c.bytes}});
        expect_outcome("DONE", c.text);
        EXPECT_EQ(h.read(kAddressBook), c.book);
        h.click("FORM7", "BUTTON7");
        h.boxes().clear();
    }
}

// A contact's card may give several addresses (home, work, another), marked as each exporter marks
// them: each comes in as an entry with the contact's name, the preferred one first, and one address
// given twice once. A CSV row's fields after its name and address have no place in the book: the
// row is named with them, so that a second address there is not left out without a word.
TEST_F(ImportTest, EveryAddressOfACardComesInAndARowsFurtherFieldsAreNamed) {
    const std::string done = done_text();
    auto card = [](const std::string& version, const std::vector<std::string>& lines) {
        std::string c = "BEGIN:VCARD\r\nVERSION:" + version + "\r\nFN:山田 太郎\r\n";
        for (const auto& l : lines) c += l + "\r\n";
        return c + "END:VCARD\r\n";
    };
    const std::string taro = "山田 太郎"_sj;
    auto entries = [&](const std::vector<std::string>& addresses) {
        std::string book = kPlaceholder;
        for (const auto& a : addresses) book += record(taro, a);
        return book;
    };
    struct Case {
        const char* what;
        std::string file, bytes, text, book;
    };
    const Case cases[] = {
        {"Windows Mail: PREF;INTERNET, then INTERNET", "taro.vcf",
         card("2.1", {"EMAIL;PREF;INTERNET:taro@example.jp", "EMAIL;INTERNET:taro@home.example.jp"}), done,
         entries({"taro@example.jp", "taro@home.example.jp"})},
        {"Apple: grouped, type=pref on the second", "taro.vcf",
         card("3.0", {"item1.EMAIL;type=INTERNET;type=HOME:taro@home.example.jp",
                      "item2.EMAIL;type=INTERNET;type=WORK;type=pref:taro@example.jp"}),
         done, entries({"taro@example.jp", "taro@home.example.jp"})},
        {"vCard 4: PREF=1 on the last of three", "taro.vcf",
         card("4.0", {"EMAIL;TYPE=home:taro@home.example.jp", "EMAIL;TYPE=work:taro@work.example.jp",
                      "EMAIL;PREF=1:taro@example.jp"}),
         done, entries({"taro@example.jp", "taro@home.example.jp", "taro@work.example.jp"})},
        {"vCard 4: PREF=2 before PREF=1", "taro.vcf",
         card("4.0", {"EMAIL;PREF=2:taro@home.example.jp", "EMAIL;PREF=1:taro@example.jp"}), done,
         entries({"taro@example.jp", "taro@home.example.jp"})},
        {"Android: HOME and WORK, none preferred", "taro.vcf",
         card("2.1", {"EMAIL;HOME:taro@home.example.jp", "EMAIL;WORK:taro@work.example.jp"}), done,
         entries({"taro@home.example.jp", "taro@work.example.jp"})},
        {"an X.400 address beside a mail address", "taro.vcf",
         card("2.1", {"EMAIL;X400:c=JP;a= ;p=Example;s=Yamada", "EMAIL;PREF;INTERNET:taro@example.jp"}),
         done + partly_heading() +
             left_out("山田 太郎 <c=JP;a= ;p=Example;s=Yamada>"_sj, "インターネットのメールアドレスではありません。"_sj),
         entries({"taro@example.jp"})},
        // Imported with both his addresses: the X.400 one is told as left out of a contact that came in.
        {"an X.400 address beside a work and a home address", "taro.vcf",
         card("2.1", {"EMAIL;INTERNET;WORK:taro@work.example.jp", "EMAIL;X400:c=JP;a= ;p=Example;s=Yamada",
                      "EMAIL;INTERNET;HOME:taro@home.example.jp"}),
         done + partly_heading() +
             left_out("山田 太郎 <c=JP;a= ;p=Example;s=Yamada>"_sj, "インターネットのメールアドレスではありません。"_sj),
         entries({"taro@work.example.jp", "taro@home.example.jp"})},
        {"an X.400 address alone", "taro.vcf", card("2.1", {"EMAIL;X400:c=JP;a= ;p=Example;s=Yamada"}),
         "使用可能なＶＣＦファイルがありませんでした。    "_sj + left_out_heading() +
             left_out("山田 太郎 <c=JP;a= ;p=Example;s=Yamada>"_sj, "インターネットのメールアドレスではありません。"_sj),
         kOldBook},
        {"one address as PREF and as HOME", "taro.vcf",
         card("3.0", {"EMAIL;TYPE=INTERNET,PREF:taro@example.jp", "EMAIL;TYPE=INTERNET,HOME:Taro@Example.jp"}), done,
         entries({"taro@example.jp"})},
        {"a CSV row with a third field", "book.csv",
         "Name,E-mail Address\r\n山田,taro@example.jp,hanako@example.co.jp\r\n"_sj,
         done + fields_heading() + left_out("山田 <taro@example.jp>"_sj, rest("hanako@example.co.jp")),
         kPlaceholder + record("山田"_sj, "taro@example.jp")},
        // Outlook's columns: the addresses come after the office's, past where the quote is cut.
        {"a CSV row's addresses after long fields", "book.csv",
         "First Name,Last Name,Company,Business Street,E-mail Address,E-mail 2 Address\r\n"
         "Taro,Yamada,Example Trading Co. Ltd.,1-2-3 Marunouchi Chiyoda-ku Tokyo 100-0005 Example Building 20F,"
         "taro@example.jp,taro@home.example.jp\r\n",
         "「表示名」、及び「メールアドレス」の２フィールドだけをアウトルック・エクスプレスからエクスポートして下さい。     "_sj +
             left_out_heading() + left_out("Taro <Yamada>", book_address_reason("Yamada")) + fields_heading() +
             left_out("Taro <Yamada>", rest(quoted_text("taro@example.jp,taro@home.example.jp,Example Trading Co. Ltd.,"
                                                        "1-2-3 Marunouchi Chiyoda-ku Tokyo 100-0005 Example Building 20F"))),
         kOldBook},
        {"CSV fields after the second that hold nothing", "book.csv",
         "Name,E-mail Address,Notes\r\n山田,taro@example.jp,,  \r\n"_sj, done, kPlaceholder + record("山田"_sj, "taro@example.jp")},
        {"a CSV row without a name and an address, with a note", "book.csv", "Name,E-mail Address,Notes\r\n,,note\r\n",
         "「表示名」、及び「メールアドレス」の２フィールドだけをアウトルック・エクスプレスからエクスポートして下さい。     "_sj +
             fields_heading() + left_out("（表示名・アドレスなし）"_sj, rest("note")),
         kOldBook},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        import_files({{c.file, c.bytes}});
        ASSERT_EQ(h.boxes().shown().size(), 2u);
        EXPECT_EQ(h.boxes().shown()[1].text, c.text);
        EXPECT_EQ(h.read(kAddressBook), c.book);
        h.click("FORM7", "BUTTON7");
        h.boxes().clear();
    }
}

// What the import left out is told under the heading of its kind: contacts none of whose addresses
// came in, addresses left out of contacts that came in, rows' further fields. Five contacts are
// named in all, the places shared among the kinds in turn, and the rest counted under each kind.
TEST_F(ImportTest, WhatWasLeftOutIsToldUnderItsKind) {
    const std::string refused = "ｅメール・アドレスの後に「様」が付いています。名前は表示名の欄に入力して下さい。"_sj;
    auto rows = [](const char* prefix, int n, const char* line) {
        std::string text;
        for (int i = 0; i < n; ++i) {
            std::string k = std::string(prefix) + std::to_string(i);
            std::string row = line;
            for (std::size_t at; (at = row.find('#')) != std::string::npos;) row.replace(at, 1, k);
            text += row + "\r\n";
        }
        return *from_utf8(text);
    };
    auto whole = [&](int i) { return left_out("R" + std::to_string(i) + " <r@example.jp様>"_sj, refused); };
    auto partly = [&](int i) {
        std::string k = "P" + std::to_string(i);
        return left_out(k + " <" + k + "@example.jp様>"_sj, refused);
    };
    auto fields = [&](int i) {
        std::string k = "F" + std::to_string(i);
        return left_out(k + " <" + k + "@example.jp>", rest("note " + k));
    };
    auto more = [](int n) { return "\r\n" + "ほか "_sj + std::to_string(n) + " 件"_sj; };
    const std::string header = "Name,E-mail Address,Notes\r\n";
    struct Case {
        const char* what;
        std::string bytes, text;
    };
    const Case cases[] = {
        {"refused contacts and rows with a note",
         header + rows("R", 6, "#,r@example.jp様") + rows("F", 3, "#,#@example.jp,note #") + "Good,good@example.jp\r\n",
         done_text() + left_out_heading() + whole(0) + whole(1) + whole(2) + more(3) + fields_heading() + fields(0) +
             fields(1) + more(1)},
        {"all three kinds",
         header + rows("R", 7, "#,r@example.jp様") + rows("P", 2, "#,\"#@example.jp, #@example.jp様\"") +
             rows("F", 4, "#,#@example.jp,note #"),
         done_text() + left_out_heading() + whole(0) + whole(1) + more(5) + partly_heading() + partly(0) + partly(1) +
             fields_heading() + fields(0) + more(3)},
        {"one of each", header + rows("R", 1, "#,r@example.jp様") + rows("P", 1, "#,\"#@example.jp, #@example.jp様\"") +
             rows("F", 1, "#,#@example.jp,note #"),
         done_text() + left_out_heading() + whole(0) + partly_heading() + partly(0) + fields_heading() + fields(0)},
        {"rows with a note alone", header + rows("F", 8, "#,#@example.jp,note #"),
         done_text() + fields_heading() + fields(0) + fields(1) + fields(2) + fields(3) + fields(4) + more(3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        import_files({{"book.csv", c.bytes}});
        expect_outcome("DONE", c.text);
        h.click("FORM7", "BUTTON7");
        h.boxes().clear();
    }
}

// A CSV file without the heading of its columns begins with a contact: a first row that holds an
// address is imported, or named, as every other row is; a heading holds none and is passed over.
TEST_F(ImportTest, ACsvFileWithoutAHeadingKeepsItsFirstContact) {
    const std::string done = done_text();
    struct Case {
        const char* what;
        std::string bytes, title, text, book;
    };
    const Case cases[] = {
        {"Outlook Express, CP932", "山田 太郎,taro@example.jp\r\n佐藤 花子,hanako@example.co.jp\r\n"_sj, "DONE", done,
         kPlaceholder + record("山田 太郎"_sj, "taro@example.jp") + record("佐藤 花子"_sj, "hanako@example.co.jp")},
        {"one row, UTF-8", "山田 太郎,taro@example.jp\r\n", "DONE", done, kPlaceholder + record("山田 太郎"_sj, "taro@example.jp")},
        {"a first row the book refuses", "Jos\u00E9,jos\u00E9@example.es\r\nGood,good@example.jp\r\n", "DONE",
         done + left_out_heading() + left_out("Jos? <jos?@example.es>", "メールアドレスに使えない文字があります。"_sj),
         kPlaceholder + record("Good", "good@example.jp")},
        {"a full-width at", "山田,taro＠example.jp\r\nGood,good@example.jp\r\n"_sj, "DONE",
         done + left_out_heading() + left_out("山田 <taro＠example.jp>"_sj, book_address_reason("taro＠example.jp"_sj)),
         kPlaceholder + record("Good", "good@example.jp")},
        // Thunderbird's columns without their heading: the address is no second field.
        {"the address in a later column", "太郎,山田,山田 太郎,,taro@example.jp\r\n",
         "BAD FILE",
         "「表示名」、及び「メールアドレス」の２フィールドだけをアウトルック・エクスプレスからエクスポートして下さい。     "_sj +
             left_out_heading() + left_out("太郎 <山田>"_sj, book_address_reason("山田"_sj)) + fields_heading() +
             left_out("太郎 <山田>"_sj, rest("taro@example.jp,山田 太郎"_sj)),
         kOldBook},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        import_files({{"book.csv", c.bytes}});
        expect_outcome(c.title, c.text);
        EXPECT_EQ(h.read(kAddressBook), c.book);
        h.click("FORM7", "BUTTON7");
        h.boxes().clear();
    }
}

// vCard 2.1 values in quoted-printable (Android and feature phones wrote names so, Outlook notes) are
// decoded and read as the charset they name: a long one goes on after a soft line break ("=" at the
// end of a line) on a line of its own; one without a charset, or with one its bytes are not of
// (Shift_JIS for CP932's "㈱"), is read as a file is.
TEST_F(ImportTest, VcardValuesInQuotedPrintableAreDecoded) {
    auto card = [](const std::string& lines) { return "BEGIN:VCARD\r\nVERSION:2.1\r\n" + lines + "END:VCARD\r\n"; };
    const std::string email = "EMAIL;INTERNET:taro@example.jp\r\n";
    struct Case {
        const char* what;
        std::string bytes, text, book;
    };
    const std::string done = done_text();
    const Case cases[] = {
        {"Android, UTF-8, over two lines",
         card("N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=B1=B1=E7=94=B0;=E5=A4=AA=E9=83=8E;;;\r\n"
              "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=B1=B1=E7=94=B0=20=E5=A4=\r\n=AA=E9=83=8E\r\n" + email),
         done, kPlaceholder + record("山田 太郎"_sj, "taro@example.jp")},
        {"Shift_JIS with a character of CP932 alone",
         card("FN;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:=87=8A=97=E1 =8ER=93c\r\n" + email), done,
         kPlaceholder + record("㈱例 山田"_sj, "taro@example.jp")},
        {"Shift_JIS", card("FN;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:=8ER=93c\r\n" + email), done,
         kPlaceholder + record("山田"_sj, "taro@example.jp")},
        {"no charset, UTF-8 bytes", card("FN;ENCODING=QUOTED-PRINTABLE:=E5=B1=B1=E7=94=B0\r\n" + email), done,
         kPlaceholder + record("山田"_sj, "taro@example.jp")},
        {"the bare parameter, CP932 bytes", card("FN;QUOTED-PRINTABLE:=8E=52=93=63\r\n" + email), done,
         kPlaceholder + record("山田"_sj, "taro@example.jp")},
        {"ISO-8859-1", card("FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Jos=E9\r\n" + email), done,
         kPlaceholder + record("Jos?", "taro@example.jp")},
        {"a line break it encodes",
         card("FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Taro=0D=0AYamada\r\n" + email), done,
         kPlaceholder + record("Taro Yamada", "taro@example.jp")},
        {"an escaped comma", card("FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Ito\\, Jiro\r\n" + email), done,
         kPlaceholder + record("Ito, Jiro", "taro@example.jp")},
        // A soft line break before the card's address and its end is no more of the name.
        {"a stray soft line break", card("FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Taro=\r\n" + email), done,
         kPlaceholder + record("Taro", "taro@example.jp")},
        {"an address", card("FN:Taro\r\nEMAIL;INTERNET;ENCODING=QUOTED-PRINTABLE:taro=40example.jp\r\n"), done,
         kPlaceholder + record("Taro", "taro@example.jp")},
        {"an address with a letter CP932 cannot hold",
         card("FN:Jose\r\nEMAIL;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:jos=C3=A9@example.es\r\n" + email),
         done + partly_heading() + left_out("Jose <jos?@example.es>", "メールアドレスに使えない文字があります。"_sj),
         kPlaceholder + record("Jose", "taro@example.jp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        import_files({{"contact.vcf", c.bytes}});
        expect_outcome("DONE", c.text);
        EXPECT_EQ(h.read(kAddressBook), c.book);
        h.click("FORM7", "BUTTON7");
        h.boxes().clear();
    }
}

std::string utf16(const std::string& utf8, const char* charset) {
    const std::string mark = std::string(charset) == "UTF-16LE" ? "\xFF\xFE" : "\xFE\xFF";
    return mark + *charset_converter("UTF-8", charset).strict(utf8);
}

// Each file is read in the charset it was written in: by its byte-order mark, else by the reading
// of the whole file that gives names, also where its bytes read in the other charset too.
TEST_F(ImportTest, EachFileIsReadInItsCharset) {
    struct Case {
        const char* what;
        std::string file;
        std::string bytes;
        std::string title;
        std::string book;  // the bytes of the book afterwards
    };
    const std::string header = "Name,E-mail Address\r\n";
    const std::string card_head = "BEGIN:VCARD\r\nFN:";
    const std::string card_tail = "\r\nEMAIL;PREF;INTERNET:c@example.jp\r\nEND:VCARD\r\n";
    const Case cases[] = {
        {"UTF-8 Cyrillic: two-byte characters only", "book.csv",
         header + "Анна,a0@example.jp\r\nОльга,a1@example.jp\r\n", "DONE",
         kPlaceholder + record("Анна"_sj, "a0@example.jp") + record("Ольга"_sj, "a1@example.jp")},
        {"UTF-8, two-byte characters CP932 cannot read", "book.csv",
         header + "Пётр,a0@example.jp\r\nTaro,a1@example.jp\r\n", "DONE",
         kPlaceholder + record("Пётр"_sj, "a0@example.jp") + record("Taro", "a1@example.jp")},
        // 凜子 is EA A3 8E 71 (U+A8CE and "q" in UTF-8); 增田 as ED 81 93 63, the NEC-selected
        // row that some programs write (U+D053 and "c").
        {"CP932 kanji that are well-formed UTF-8 too", "book.csv",
         header + "\xEA\xA3\x8E\x71,a0@example.jp\r\n\xED\x81\x93\x63,a1@example.jp\r\n", "DONE",
         kPlaceholder + record("凜子"_sj, "a0@example.jp") + record("\xED\x81\x93\x63", "a1@example.jp")},
        {"CP932 kanji that are well-formed UTF-8, in a vCard", "rin.vcf", card_head + "凜子"_sj + card_tail, "DONE",
         kPlaceholder + record("凜子"_sj, "c@example.jp")},
        {"CP932 half-width katakana that are well-formed UTF-8, and ASCII", "book.csv",
         header + "ﾕｷ"_sj + ",a0@example.jp\r\n" + "ﾐｶ"_sj + ",a1@example.jp\r\nTaro,a2@example.jp\r\n", "DONE",
         kPlaceholder + record("ﾕｷ"_sj, "a0@example.jp") + record("ﾐｶ"_sj, "a1@example.jp") +
             record("Taro", "a2@example.jp")},
        {"CP932 half-width katakana, kanji and ASCII", "book.csv",
         header + "ﾕｷ"_sj + ",a0@example.jp\r\n" + "山田"_sj + ",a1@example.jp\r\nTaro,a2@example.jp\r\n", "DONE",
         kPlaceholder + record("ﾕｷ"_sj, "a0@example.jp") + record("山田"_sj, "a1@example.jp") +
             record("Taro", "a2@example.jp")},
        {"UTF-8 half-width katakana and ASCII", "book.csv",
         header + "ﾕｷ,a0@example.jp\r\nﾐｶ,a1@example.jp\r\nTaro,a2@example.jp\r\n", "DONE",
         kPlaceholder + record("ﾕｷ"_sj, "a0@example.jp") + record("ﾐｶ"_sj, "a1@example.jp") +
             record("Taro", "a2@example.jp")},
        {"UTF-8 half-width katakana, kanji and ASCII", "book.csv",
         header + "ﾕｷ,a0@example.jp\r\n山田,a1@example.jp\r\nTaro,a2@example.jp\r\n", "DONE",
         kPlaceholder + record("ﾕｷ"_sj, "a0@example.jp") + record("山田"_sj, "a1@example.jp") +
             record("Taro", "a2@example.jp")},
        {"CP932 山田 太郎", "book.csv", header + "山田 太郎"_sj + ",taro@example.jp\r\n", "DONE",
         kPlaceholder + record("山田 太郎"_sj, "taro@example.jp")},
        {"UTF-8 山田 太郎", "book.csv", header + "山田 太郎,taro@example.jp\r\n", "DONE",
         kPlaceholder + record("山田 太郎"_sj, "taro@example.jp")},
        {"ASCII alone", "book.csv", header + "Taro Yamada,taro@example.jp\r\n", "DONE",
         kPlaceholder + record("Taro Yamada", "taro@example.jp")},
        // CP932 reads these as "Josﾃｩ" and "Mﾃｼller"; it holds no accented letter, so "?" stands for it.
        {"UTF-8 accented Latin", "book.csv", header + "José,jose@example.jp\r\nMüller,m@example.jp\r\n", "DONE",
         kPlaceholder + record("Jos?", "jose@example.jp") + record("M?ller", "m@example.jp")},
        {"UTF-8 with its byte-order mark", "book.csv", "\xEF\xBB\xBF" + header + "ﾕｷ,a0@example.jp\r\n", "DONE",
         kPlaceholder + record("ﾕｷ"_sj, "a0@example.jp")},
        {"UTF-16 LE with its byte-order mark", "book.csv",
         utf16(header + "山田 太郎,taro@example.jp\r\nАнна,anna@example.jp\r\n", "UTF-16LE"), "DONE",
         kPlaceholder + record("山田 太郎"_sj, "taro@example.jp") + record("Анна"_sj, "anna@example.jp")},
        {"UTF-16 BE with its byte-order mark", "book.csv",
         utf16(header + "山田 太郎,taro@example.jp\r\n\"Ito, Jiro\",jiro@example.jp\r\n", "UTF-16BE"), "DONE",
         kPlaceholder + record("山田 太郎"_sj, "taro@example.jp") + record("Ito, Jiro", "jiro@example.jp")},
        {"UTF-16 LE vCard", "yamada.vcf", utf16("BEGIN:VCARD\r\nFN:山田 太郎" + card_tail, "UTF-16LE"), "DONE",
         kPlaceholder + record("山田 太郎"_sj, "c@example.jp")},
        // "Тина" is D0 A2 D0 B8 D0 BD D0 B0: every byte past ASCII in A1-DF, CP932 "ﾐ｢ﾐｸﾐｽﾐｰ".
        {"UTF-8 Cyrillic that CP932 reads as half-width katakana alone", "book.csv",
         header + "Тина,a0@example.jp\r\nСева,a1@example.jp\r\n", "DONE",
         kPlaceholder + record("Тина"_sj, "a0@example.jp") + record("Сева"_sj, "a1@example.jp")},
        // 陈静 is E9 99 88 E9 9D 99, CP932 "髯磯撕": kanji both ways. CP932 lacks 陈, 艳 and 华,
        // so "?" stands for them.
        {"UTF-8 simplified Chinese that CP932 reads as kanji", "book.csv",
         header + "陈静,a0@example.jp\r\n王艳,a1@example.jp\r\n李华,a2@example.jp\r\n", "DONE",
         kPlaceholder + record("?静"_sj, "a0@example.jp") + record("王?"_sj, "a1@example.jp") +
             record("李?"_sj, "a2@example.jp")},
        {"UTF-8 simplified Chinese, one name in a vCard", "chen.vcf", card_head + "陈静" + card_tail, "DONE",
         kPlaceholder + record("?静"_sj, "c@example.jp")},
        {"UTF-8 Chinese and Latin", "book.csv", header + "Li Hua 李华,a0@example.jp\r\n", "DONE",
         kPlaceholder + record("Li Hua 李?"_sj, "a0@example.jp")},
        // 范怡 is E4 97 9C 7D, UTF-8 "䗜}"; 莨彎 is E4 BC 9C 5D, UTF-8 "伜]": an ideograph with a sign
        // glued to it.
        {"CP932 kanji that are UTF-8 ideographs and an ASCII sign", "book.csv",
         header + "范怡"_sj + ",a0@example.jp\r\n" + "莨彎"_sj + ",a1@example.jp\r\n", "DONE",
         kPlaceholder + record("范怡"_sj, "a0@example.jp") + record("莨彎"_sj, "a1@example.jp")},
        // 邁進 is E7 B0 90 69, UTF-8 "簐i"; 逍遥 is E7 96 97 79, UTF-8 "疗y": an ideograph with a small
        // letter alone glued to it.
        {"CP932 kanji that are a UTF-8 ideograph and a small letter", "book.csv",
         header + "邁進"_sj + ",a0@example.jp\r\n", "DONE", kPlaceholder + record("邁進"_sj, "a0@example.jp")},
        {"CP932 kanji that are a UTF-8 ideograph and a small letter, in a vCard", "shoyo.vcf",
         card_head + "逍遥"_sj + card_tail, "DONE", kPlaceholder + record("逍遥"_sj, "c@example.jp")},
        // Still ambiguous: CP932 kanji whose bytes are UTF-8 ideographs, "髯磯撕" or "陈静"; taken
        // as UTF-8.
        {"ambiguous: CP932 kanji that are UTF-8 ideographs", "book.csv", header + "髯磯撕"_sj + ",a0@example.jp\r\n",
         "DONE", kPlaceholder + record("?静"_sj, "a0@example.jp")},
        // Scripts CP932 lacks, whose UTF-8 bytes CP932 reads as kanji and kana: their letters come in
        // as "?", the Japanese names beside them as they are.
        {"UTF-8 Thai", "book.csv", header + "ชัย,a0@example.jp\r\n", "DONE", kPlaceholder + record("???", "a0@example.jp")},
        {"UTF-8 Armenian", "book.csv", header + "Աննա,a0@example.jp\r\n", "DONE",
         kPlaceholder + record("????", "a0@example.jp")},
        {"UTF-8 Bengali", "book.csv", header + "সুমন,a0@example.jp\r\n", "DONE",
         kPlaceholder + record("????", "a0@example.jp")},
        {"UTF-8 Khmer", "book.csv", header + "សុខា,a0@example.jp\r\n", "DONE",
         kPlaceholder + record("????", "a0@example.jp")},
        {"UTF-8 Lao", "book.csv", header + "ສົມ,a0@example.jp\r\n", "DONE", kPlaceholder + record("???", "a0@example.jp")},
        {"UTF-8 Devanagari", "book.csv", header + "राम,a0@example.jp\r\n", "DONE",
         kPlaceholder + record("???", "a0@example.jp")},
        {"UTF-8 Hangul, in a vCard", "kim.vcf", card_head + "휊쉢" + card_tail, "DONE",
         kPlaceholder + record("??", "c@example.jp")},
        {"UTF-8 Thai and Armenian beside Japanese", "book.csv",
         header + "ชัย,a0@example.jp\r\n山田 太郎,a1@example.jp\r\nԱննա,a2@example.jp\r\nﾕｷ,a3@example.jp\r\n", "DONE",
         kPlaceholder + record("???", "a0@example.jp") + record("山田 太郎"_sj, "a1@example.jp") +
             record("????", "a2@example.jp") + record("ﾕｷ"_sj, "a3@example.jp")},
        // Still ambiguous: a letter past ASCII that stands alone, "Я" (D0 AF) or CP932 "ﾐｯ"; taken
        // as CP932.
        {"ambiguous: one two-byte letter alone, every byte in A1-DF", "book.csv", header + "Я,a0@example.jp\r\n",
         "DONE", kPlaceholder + record("ﾐｯ"_sj, "a0@example.jp")},
        // A name of two half-width katakana that UTF-8 reads as a sign ("°") or one letter ("í",
        // Arabic "ب") alone: a reading that makes no word past ASCII loses to one that makes words.
        {"CP932 half-width katakana that UTF-8 reads as a sign", "book.csv",
         header + "ﾂｰ"_sj + ",a0@example.jp\r\n", "DONE", kPlaceholder + record("ﾂｰ"_sj, "a0@example.jp")},
        {"CP932 half-width katakana that UTF-8 reads as one letter", "book.csv",
         header + "ﾃｭ"_sj + ",a0@example.jp\r\n" + "ﾘｨ"_sj + ",a1@example.jp\r\n", "DONE",
         kPlaceholder + record("ﾃｭ"_sj, "a0@example.jp") + record("ﾘｨ"_sj, "a1@example.jp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(exports);
        h.make_folder("exports");
        put(c.file, c.bytes);
        import();
        ASSERT_EQ(h.boxes().shown().size(), 2u);
        EXPECT_EQ(h.boxes().shown()[1].title, c.title);
        EXPECT_EQ(h.read(kAddressBook), c.book);
        h.click("FORM7", "BUTTON7");
        h.boxes().clear();
    }
}

TEST_F(ImportTest, FailuresKeepTheOldBook) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> files;
        std::string title;
        std::string text;
    };
    const std::string two_fields =
        "「表示名」、及び「メールアドレス」の２フィールドだけをアウトルック・エクスプレスからエクスポートして下さい。     "_sj;
    const std::string no_vcard = "使用可能なＶＣＦファイルがありませんでした。    "_sj;
    const std::string header = "Name,E-mail Address\r\n";
    const std::string good_card = "BEGIN:VCARD\r\nFN:Good\r\nEMAIL:good@example.jp\r\nEND:VCARD\r\n";
    const std::string binary = bytes_of("PK\x03\x04\x14\x00\x08\x00\r\n\x01\xC8\x9A,\x7F\x00\r\n");
    const std::string unclosed = "\"閉じない引用,broken@example.jp\r\n"_sj;
    const Case cases[] = {
        {{{"notes.txt", "not an export"}}, "NOT EXIST FILE", "アドレス帳ファイル(.csv/.vcfファイル)がありません。    "_sj},
        {{{"a.csv", "Name,E-mail\r\n"}}, "BAD FILE", two_fields},
        {{{"x.csv.vcf", "BEGIN:VCARD\r\nEMAIL:x@example.jp\r\nEND:VCARD\r\n"}, {"y.vcf", "FN:No card\r\n"}},
         "BAD FILE", no_vcard},
        // A file that is not text, beside a good one: nothing is imported, and the file is named.
        {{{"export.csv", binary}, {"good.vcf", good_card}}, "BAD FILE", two_fields + "\r\nexport.csv"},
        {{{"good.vcf", good_card}, {"photo.vcf", binary}}, "BAD FILE", no_vcard + "\r\nphoto.vcf"},
        // Named with a letter CP932 cannot hold, which its name shows as "?".
        {{{"good.vcf", good_card}, {"Łukasz.vcf", binary}}, "BAD FILE", no_vcard + "\r\n?ukasz.vcf"},
        {{{"book.csv", bytes_of("N\0a\0m\0e\0,\0m\0\r\0\n\0A\0,\0a\0@\0x\0\r\0\n\0")}},
         "BAD FILE", two_fields + "\r\nbook.csv"},  // UTF-16 without its byte-order mark
        {{{"book.csv", bytes_of("\xFF\xFE" "N\0,\0m\0\r\0\n\0A\0,\0a\0@\0x\0\r\0\n")}}, "BAD FILE",
         two_fields + "\r\nbook.csv"},  // UTF-16 cut in the middle of a character
        // A quote that never closes would take every later line into one field.
        {{{"book.csv", header + "Good,good@example.jp\r\n" + unclosed + "Later,later@example.jp\r\n"}}, "BAD FILE",
         two_fields + "\r\nbook.csv"},
        {{{"book.csv", header + "Good,good@example.jp\r\n" + unclosed + "\"Ito, Jiro\",jiro@example.jp\r\n"}},
         "BAD FILE", two_fields + "\r\nbook.csv"},
        // A card cut off before its end, or a card that begins inside it and leaves it open.
        {{{"cut.vcf", "BEGIN:VCARD\r\nFN:Cut\r\nEMAIL:cut@example.jp\r\n"}, {"good.vcf", good_card}}, "BAD FILE",
         no_vcard + "\r\ncut.vcf"},
        {{{"joined.vcf", "BEGIN:VCARD\r\nFN:Cut\r\nEMAIL:cut@example.jp\r\n" + good_card}}, "BAD FILE",
         no_vcard + "\r\njoined.vcf"},
        // Listed but not readable (opened, then every read fails, as with a file another program
        // holds; the tests run as root, where a file's mode stops no read).
        {{{"good.csv", header + "Good,good@example.jp\r\n"}, {"held.vcf", "/proc/self/mem"}}, "BAD FILE",
         no_vcard + "\r\nheld.vcf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files[0].first);
        std::filesystem::remove_all(exports);
        h.make_folder("exports");
        for (const auto& [name, bytes] : c.files) {
            if (bytes == "/proc/self/mem") {
                std::filesystem::create_symlink(bytes, std::filesystem::path(exports) / name);
            } else {
                put(name, bytes);
            }
        }
        import();
        expect_outcome(c.title, c.text);
        expect_old_book_kept();
        EXPECT_EQ(pauses, pauses_for(0));
        h.click("FORM7", "BUTTON7");
        h.boxes().clear();
    }
}

// A folder that is there but cannot be listed (here a link to itself) is named as unusable, never
// taken for one without exports.
TEST_F(ImportTest, AFolderThatCannotBeListedIsRefused) {
    std::filesystem::remove_all(exports);
    std::filesystem::create_directory_symlink(exports, exports);
    import();
    expect_outcome("BAD FOLDER", "このフォルダは使用できません。フォルダ名を確認して下さい。    "_sj);
    expect_old_book_kept();
}

// A listing that breaks part-way would leave out the files after the break: nothing is imported,
// the folder is named as unusable, and the old book stays.
TEST_F(ImportTest, AListingThatBreaksPartWayImportsNothing) {
    for (int i = 0; i < 5; ++i) {
        std::string n = std::to_string(i);
        put("c" + n + ".vcf", "BEGIN:VCARD\r\nFN:C" + n + "\r\nEMAIL:c" + n + "@example.jp\r\nEND:VCARD\r\n");
    }
    test::BrokenListing broken(exports, 4);
    import();
    expect_outcome("BAD FOLDER", "このフォルダは使用できません。フォルダ名を確認して下さい。    "_sj);
    expect_old_book_kept();
}

TEST_F(ImportTest, CancelChangesNothing) {
    put("a.vcf", "BEGIN:VCARD\r\nEMAIL:a@example.jp\r\nEND:VCARD\r\n");
    open("ADDRESS");
    h.boxes().answer_next(pf::MsgAnswer::Cancel);
    h.click("FORM7", "BUTTON8");
    EXPECT_TRUE(h.platform.dialogs.shown().empty());
    h.platform.dialogs.choose_next(std::nullopt);
    h.click("FORM7", "BUTTON8");
    EXPECT_EQ(h.platform.dialogs.shown().size(), 1u);
    expect_old_book_kept();
    EXPECT_EQ(h.boxes().shown().size(), 2u);  // the two questions only
}

// Hangul names CP932 could read too (those that begin with U+D000 or later, lead byte ED) came in
// now and then as kanji ("휊쉢" as "弴喜欧"): 2,000 random names of two or three syllables, each
// a file of its own, all come in as "?".
TEST(ExportedText, RandomHangulNamesComeInAsQuestionMarks) {
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFFF;
    };
    int as_kanji = 0;
    for (int name = 0; name < 2000; ++name) {
        std::string utf8;
        std::size_t syllables = 2 + next() % 2;
        for (std::size_t k = 0; k < syllables; ++k) {
            char32_t c = 0xAC00 + next() % 11172;
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
        if (exported_text(utf8) != std::string(syllables, '?')) ++as_kanji;
    }
    EXPECT_EQ(as_kanji, 0);
}

// Every name of two half-width katakana (lead ﾂ-ﾝ, then ｦ-ｿ) is well-formed two-byte UTF-8 too,
// there a sign or a letter standing alone ("ﾂｰ" is "°", "ﾃｭ" "í", "ﾐｦ" "Ц"): each comes in as itself.
TEST(ExportedText, TwoHalfWidthKatakanaComeInAsThemselves) {
    std::vector<std::string> wrong;
    for (int lead = 0xC2; lead <= 0xDD; ++lead) {
        for (int second = 0xA6; second <= 0xBF; ++second) {
            std::string name{static_cast<char>(lead), static_cast<char>(second)};
            std::string file = "Name,E-mail Address\r\n" + name + ",a@example.jp\r\n";
            if (exported_text(file) != file) wrong.push_back(name);
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of 728, the first " << to_utf8(wrong.front());
}

TEST(ExportedText, Utf8IsConvertedAndCp932Kept) {
    EXPECT_EQ(exported_text("\xEF\xBB\xBF" "abc"), "abc");
    EXPECT_EQ(exported_text("\xE5\xB1\xB1"), "山"_sj);
    EXPECT_EQ(exported_text("山"_sj), "山"_sj);
    EXPECT_EQ(exported_text("\xF0\x9F\x98\x80"), "?");  // no CP932 character for it
}

}  // namespace
}  // namespace tv::books
