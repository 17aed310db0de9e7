// Anything in the place of a file or folder the program reads or writes: a folder where a file goes,
// a file where a folder goes, a link to a file, a folder, a pipe or nothing, a pipe, a device, another
// name of a file outside. Through a user's whole session (the start, a receive, a typed mail sent,
// the File menu's options, the account window, the settings window, a book entry, a move to the
// trash, one check of the answering mode, the end) the program neither ends nor hangs, writes nothing
// where a link leads or into another name of a file, keeps what stood there (a folder or a file moved
// aside under a name of its own), names the place in a box where it met something there, keeps its
// own files private, and loses no typed mail. Heavier rows, with the real mail component and windows,
// are bench/files/places'.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "answering/answering_program.h"
#include "common/answering_settings.h"
#include "common/exchange_files.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "harness/harness.h"
#include "harness/outside_folder.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/input.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;
namespace pf = tv::platform;

// What is put in the place before the start. Where a file goes, a folder (holding a file of the
// user's); where a folder goes, a file of the user's; anywhere, a link or the rest.
enum class Kind { FolderOrFile, LinkToFile, LinkToFolder, LinkToPipe, LinkToNothing, Pipe, Device, OtherName };
const char* kind_name(Kind k, bool folder_place) {
    switch (k) {
        case Kind::FolderOrFile: return folder_place ? "a file" : "a folder";
        case Kind::LinkToFile: return "a link to a file";
        case Kind::LinkToFolder: return "a link to a folder";
        case Kind::LinkToPipe: return "a link to a pipe";
        case Kind::LinkToNothing: return "a link to nothing";
        case Kind::Pipe: return "a pipe";
        case Kind::Device: return "a device";
        case Kind::OtherName: return "another name of a file outside";
    }
    return "";
}

const std::string kUsers = "the user's own\r\n";

void plant(Kind k, bool folder_place, const fs::path& at, const OutsideFolder& outside) {
    fs::remove_all(at);
    fs::create_directories(at.parent_path());
    const fs::path target = outside.path / "target";
    switch (k) {
        case Kind::FolderOrFile:
            if (folder_place) {
                std::ofstream(at, std::ios::binary) << kUsers;
            } else {
                fs::create_directory(at);
                std::ofstream(at / "users.txt", std::ios::binary) << kUsers;
            }
            break;
        case Kind::LinkToFile: outside.write("target", kUsers, 0600); fs::create_symlink(target, at); break;
        case Kind::LinkToFolder: outside.make_folder("target"); fs::create_symlink(target, at); break;
        case Kind::LinkToPipe: ::mkfifo(target.c_str(), 0600); fs::create_symlink(target, at); break;
        case Kind::LinkToNothing: fs::create_symlink(target, at); break;
        case Kind::Pipe: ::mkfifo(at.c_str(), 0600); break;
        case Kind::Device: ::mknod(at.c_str(), S_IFCHR | 0666, ::makedev(1, 5)); break;  // a zero device
        case Kind::OtherName: outside.write("target", kUsers, 0600); fs::create_hard_link(target, at); break;
    }
}

std::vector<Kind> kinds(bool folder_place) {
    std::vector<Kind> all{Kind::FolderOrFile, Kind::LinkToFile, Kind::LinkToFolder, Kind::LinkToPipe,
                          Kind::LinkToNothing, Kind::Pipe};
    if (::geteuid() == 0) all.push_back(Kind::Device);  // only the administrator makes a device
    if (!folder_place) all.push_back(Kind::OtherName);
    return all;
}

struct Place {
    const char* path;
    bool folder;
};
std::ostream& operator<<(std::ostream& out, const Place& p) { return out << p.path; }

// Every file and folder of the program's that the session below reads or writes (the four folders
// are alike: JOB stands for them).
const Place kPlaces[] = {
    {"SYSTEM_F\\MAIL_DATA.txt", false}, {"SYSTEM_F\\CHECK.txt", false}, {"SYSTEM_F\\VBS_CHECK.txt", false},
    {"SYSTEM_F\\YOMITORI.txt", false}, {"SYSTEM_F\\DEL_SOUSIN.txt", false}, {"SYSTEM_F\\T_IN_DONE.txt", false},
    {"SYSTEM_F\\T_OUT_DONE.txt", false}, {"SYSTEM_F\\serv_del", false}, {"SYSTEM_F\\F_JU.txt", false},
    {"SYSTEM_F\\G_JU.txt", false}, {"SYSTEM_F\\WHOLE_F_JU.txt", false}, {"SYSTEM_F\\GOMI_K", false},
    {"SYSTEM_F\\GOMI_I", false}, {"SYSTEM_F\\SOUND_K", false}, {"SYSTEM_F\\KYOHI_TENSOU", false},
    {"SYSTEM_F\\KYOHI_HENSIN", false}, {"SYSTEM_F\\ADDRESS.txt", false}, {"SYSTEM_F\\KYOHI_ADDRESS.txt", false},
    {"SYSTEM_F\\YUUSEN_ADDRESS.txt", false}, {"SYSTEM_F\\TOKUTEI_ADDRESS.txt", false},
    {"SYSTEM_F\\SETTEI\\SETTEI_F.txt", false}, {"SYSTEM_F\\TOKUTEI.txt", false}, {"SYSTEM_F\\TALVENOR.txt", false},
    {"SYSTEM_F\\.answering_receive", false}, {"SYSTEM_F\\TALVENOR_WAIT.txt", false},
    {"SYSTEM_F\\HENSIN_FUMEI.txt", false}, {"SYSTEM_F\\MENDED_FORWARD.txt", false},
    {"SYSTEM_F\\SENT_UNSENT.txt", false}, {"SYSTEM_F\\SENT_UNSENT_2.txt", false}, {"SYSTEM_F\\ATESAKI.txt", false},
    {"SYSTEM_F\\HENSIN.txt", false}, {"SYSTEM_F\\.receive_under_way", false}, {"SYSTEM_F\\.store_change", false},
    {"SYSTEM_F\\.unfinished_saves", false}, {"SYSTEM_F\\HENSINYOU\\thanks.txt", false},
    {"SYSTEM_F\\F_D_F\\20261201_100001.dxd", false}, {"SYSTEM_F\\TODAY_HENSIN\\20261210_TODAY_HENSIN.txt", false},
    {"ADDRESS", true}, {"JUSINBOX", true}, {"SOUSINBOX", true}, {"TENPFIL", true}, {"GOMIBAKO", true},
    {"GOMIBAKO\\JUSIN_FO", true}, {"GOMIBAKO\\SOUSIN_FO", true}, {"GOMIBAKO\\F_D_F", true}, {"SYSTEM_F\\F_D_F", true},
    {"SYSTEM_F\\FORDA_FO", true}, {"SYSTEM_F\\FORDA_FO\\JOB", true}, {"SYSTEM_F\\FORDA_FO\\JOB\\JUSIN_FO", true},
    {"SYSTEM_F\\FORDA_FO\\JOB\\SOUSIN_FO", true}, {"SYSTEM_F\\FORDA_FO\\JOB\\JUSIN_FO\\F_D_F", true},
    {"SYSTEM_F\\DUSEACT", true}, {"SYSTEM_F\\HENSINYOU", true}, {"SYSTEM_F\\TEMPF_HENSIN", true},
    {"SYSTEM_F\\TODAY_HENSIN", true}, {"SYSTEM_F\\BADSOU", true}, {"SYSTEM_F\\SETTEI", true},
};

// A program folder with an account, answering settings (forward and reply on, a check a minute), a
// mail in the receive box, and fake transfers that write their files as the mail component does.
struct Session {
    Harness h;
    int stored = 0;
    std::vector<std::string> sent;  // the send requests, in order
    std::vector<std::string> told;  // every box's title and text

    Session() {
        h.write_lines("SYSTEM_F\\MAIL_DATA.txt", {"smtp.example.jp", "Taro", "taro@example.jp", "pop.example.jp",
                                                  "taro", "Secret", "25", "110", "180", "TALVENOR MAILER"});
        h.write("SYSTEM_F\\SETTEI\\SETTEI_F.txt", answering_settings_record(AnsweringProgram::settings()));
        h.write("SYSTEM_F\\HENSINYOU\\thanks.txt", "Thank you.\r\n");
        h.write("SYSTEM_F\\TLVN.ico", "normal icon");
        h.write("SYSTEM_F\\TLVG.ico", "arrival icon");
        h.add_mail("JUSINBOX", "20261201_100001.eml", "2026/12/01 10:00:01", "a <a@example.jp>", "mail 1");
        auto parse = [] {
            std::string request = files::read_first_line(exchange::kRequestFile);
            std::vector<std::string> lines = files::read_lines(request).value_or(std::vector<std::string>{});
            lines.emplace_back(exchange::kEndLine);
            files::write_lines_atomic(exchange::kParseResultFile, lines);
        };
        h.scripts().on("sam046.wsf", parse);
        h.scripts().on("sam047.wsf", parse);
        h.scripts().on("sam000.wsf", [] { files::write_bytes_atomic(exchange::kCheckResultFile, "OK\r\n"); });
        h.scripts().on("sam045.wsf", [this] {
            // Each its own first line: the receive takes a first line it has seen for a mail kept on the server.
            std::string n = std::to_string(10 + ++stored);
            files::write_lines_atomic("JUSINBOX\\20261210_0900" + n + ".eml",
                                      {"DATE: 2026/12/10 08:50:" + n, "FROM: s <s@example.jp>", "TO: taro@example.jp",
                                       "SUBJECT: hi", "Body: hello", "FILE:"});
            files::write_bytes_atomic(exchange::kReceiveResultFile, "DONE received\r\n");
        });
        h.scripts().on("sam042.wsf", [this] {
            sent.push_back(files::read_bytes(exchange::kSendRequestFile).value_or(""));
            files::write_bytes_atomic(exchange::kSendResultFile, "DONE\r\n");
        });
    }

    // Runs a step of the user's; false where the program had ended.
    bool step(const std::function<void()>& act) {
        if (h.program_ended()) return false;
        h.boxes().clear();
        act();
        for (const auto& box : h.boxes().shown()) told.push_back(box.title + "\r\n" + box.text);
        return true;
    }
    static pf::Control& control(const char* form, const char* name) { return pf::form(form).control(name); }

    // The typed mail, sent: where it went, where it waits (its window, the unsent mails) or nowhere.
    std::string typed_mail() {
        h.click("MAINFORM", "BUTTON1");
        if (!pf::forms().is_loaded("FORM9")) return "no compose window";
        pf::input::change_text(control("FORM9", "EDIT12"), "hanako@example.jp");
        pf::input::change_text(control("FORM9", "EDIT14"), "subject");
        pf::input::change_text(control("FORM9", "EDIT11"), kTyped);
        h.settle();
        h.click("FORM9", "BUTTON27");
        for (const auto& request : sent) {
            if (request.find(kTyped) != std::string::npos) return "sent";
        }
        if (pf::forms().is_loaded("FORM9") && control("FORM9", "EDIT11").text == kTyped) return "in its window";
        for (const auto& name : files::list_folder_files("SYSTEM_F\\BADSOU")) {
            if (h.read("SYSTEM_F\\BADSOU\\" + name).find(kTyped) != std::string::npos) return "kept unsent";
        }
        return "lost";
    }
    static constexpr const char* kTyped = "typed body 4711";

    void whole_session() {
        step([&] { h.start(); });
        step([&] { h.click("MAINFORM", "BUTTON3"); });  // receive
        step([&] { mail = typed_mail(); });

        step([&] {
            h.click("MAINFORM", "KANKYOYU");
            if (pf::forms().is_loaded("FORM4")) h.click("FORM4", "BUTTON6");
            if (pf::forms().is_loaded("FORM4")) h.click("FORM4", "BUTTON5");
        });
        step([&] {
            h.click("MAINFORM", "TALVENORSETTEI");
            if (pf::forms().is_loaded("FORM11")) h.click("FORM11", "BUTTON37");
        });
        step([&] {  // the first received mail's sender into the book, then the mail into the trash
            h.click_row("MAINFORM", "LIST3", 0);
            h.click("MAINFORM", "BUTTON10");
            h.click_row("MAINFORM", "LIST3", 0);
            h.click("MAINFORM", "BUTTON11");
        });
        step([&] {
            for (const char* option : {"SOUND", "serv", "SINAI", "KARA"}) h.click("MAINFORM", option);
        });
        step([&] {  // one check of the answering mode, then the main window is the user's again
            h.boxes().answer_next(pf::MsgAnswer::Yes);
            h.click("MAINFORM", "BUTTON30");
            h.run_until(pf::add_seconds(h.clock().now(), 70));
            pf::input::set_minimized(pf::form("MAINFORM"), false);
            h.settle();
        });
        step([&] { h.run([] { pf::input::request_close(pf::form("MAINFORM")); }); });
    }
    std::string mail;
};

// What stands at a path, a link not followed: its kind, a plain file's bytes and inode.
struct Standing {
    std::string kind;
    std::string bytes;
    ino_t inode = 0;
    unsigned mode = 0;
    bool operator==(const Standing&) const = default;
};
Standing standing(const fs::path& disk) {
    struct stat st {};
    if (::lstat(disk.c_str(), &st) != 0) return {"nothing"};
    Standing s{S_ISREG(st.st_mode) ? "file" : S_ISDIR(st.st_mode) ? "folder" : S_ISLNK(st.st_mode) ? "link" : "other",
               "", st.st_ino, static_cast<unsigned>(st.st_mode & 07777)};
    if (S_ISREG(st.st_mode)) {
        std::ifstream in(disk, std::ios::binary);
        s.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return s;
}

// Whether what the user had there (the file in a folder put where a file goes, or a file put where a
// folder goes) is still below the program folder, where it was or moved aside beside it.
bool users_own_kept(const fs::path& disk, bool folder_place) {
    for (const auto& e : fs::directory_iterator(disk.parent_path())) {
        std::string name = e.path().filename().string();
        if (name != disk.filename().string() && !name.starts_with(disk.filename().string() + ".moved-aside")) continue;
        fs::path file = folder_place ? e.path() : e.path() / "users.txt";
        if (standing(file).bytes == kUsers) return true;
    }
    return false;
}

struct PlacesOfFiles : ::testing::TestWithParam<Place> {};

TEST_P(PlacesOfFiles, ASessionGoesOnKeepsWhatStoodAndTellsThePlace) {
    const Place place = GetParam();
    const std::string account = "SYSTEM_F\\MAIL_DATA.txt";
    for (Kind k : kinds(place.folder)) {
        SCOPED_TRACE(std::string(place.path) + ": " + kind_name(k, place.folder));
        Session s;
        OutsideFolder outside;
        const fs::path disk = files::resolve(place.path);
        plant(k, place.folder, disk, outside);
        const Standing planted = standing(disk);
        const auto led_to = outside.snapshot();
        s.whole_session();

        // Ended only by the user, at the end.
        EXPECT_TRUE(s.h.program_ended());
        for (const auto& told : s.told) {
            EXPECT_FALSE(told.starts_with("ERROR !")) << told;
        }
        // Nothing written where a link leads or into another name of a file, but the account file the
        // user keeps elsewhere and a folder kept elsewhere, which are the user's arrangements.
        bool followed = (k == Kind::LinkToFile && place.path == account) || (k == Kind::LinkToFolder && place.folder);
        if (!followed) {
            EXPECT_EQ(outside.snapshot(), led_to);
        }
        if (k == Kind::FolderOrFile) {
            EXPECT_TRUE(users_own_kept(disk, place.folder));
        }
        // A file the program put in the place is its own: private.
        const Standing now = standing(disk);
        if (now.kind == "file" && now != planted) {
            EXPECT_EQ(now.mode, 0600u);
        }
        // Where the program found no file to read, or moved what stood there aside, it says where.
        bool named = std::any_of(s.told.begin(), s.told.end(),
                                 [&](const std::string& told) { return told.find(place.path) != std::string::npos; });
        bool unreadable = !place.folder && (k == Kind::FolderOrFile || k == Kind::LinkToFolder || k == Kind::LinkToPipe ||
                                            k == Kind::Pipe || k == Kind::Device);
        bool moved_aside = fs::exists(fs::symlink_status(disk.string() + ".moved-aside"));
        if (unreadable || moved_aside) {
            EXPECT_TRUE(named) << now.kind;
        }
        // The typed mail went, or waits where the user finds it.
        EXPECT_NE(s.mail, "lost");
    }
}

INSTANTIATE_TEST_SUITE_P(All, PlacesOfFiles, ::testing::ValuesIn(kPlaces), [](const auto& info) {
    std::string name;
    for (char c : std::string(info.param.path)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

}  // namespace
}  // namespace tv::test
