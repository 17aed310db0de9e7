#include "transfer/account.h"

#include "common/atomic_file.h"
#include "common/exchange_files.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/write_place.h"
#include "platform/platform.h"

namespace tv::transfer {

using namespace tv::literals;

namespace {

enum class Step { Read, Save };

// What to say of what stands at the account file's place, for a read or for a save.
std::string trouble(Step step) {
    namespace fs = std::filesystem;
    const std::string place = exchange::kAccountFile;
    const fs::path disk = files::resolve(place);
    const std::string again = step == Step::Read ? "「アカウント情報」で設定し直して下さい。   "_sj
                                                 : "もう一度お試し下さい。   "_sj;
    switch (files::standing_at(disk)) {
        case files::Standing::Nothing: case files::Standing::File: case files::Standing::Shared: return {};
        case files::Standing::Folder:
            if (step == Step::Save) return {};
            return place + "にはファイルではなくフォルダがあるため、アカウント情報を読み取れません。   "_sj + "\r\n" +
                   "「アカウント情報」で設定し直して下さい（フォルダは名前を変えて残します）。   "_sj;
        case files::Standing::Other:
            if (step == Step::Save) return {};
            return place + "にはファイルではないもの（パイプなど）があるため、アカウント情報を読み取れません。   "_sj +
                   "\r\n" + again;
        case files::Standing::Link: break;
    }
    const fs::path target = files::write_target(disk);
    files::Standing led_to = files::standing_at(target);
    if (led_to == files::Standing::File || led_to == files::Standing::Shared) return {};
    std::string where = "（"_sj + from_utf8_lossy(target.string()) + "）"_sj;
    return place + "はリンクで、その先"_sj + where +
           (led_to == files::Standing::Nothing ? "にはファイルがありません。   "_sj
                                               : "はファイルではありません（フォルダなど）。   "_sj) +
           "\r\n" + "リンクの先にアカウント情報のファイルを置くか、リンクを削除してから、"_sj + again;
}

}  // namespace

void show_account_not_set(const std::string& owner) {
    std::string text = "アカウント情報が設定されていません。      "_sj;
    if (std::string why = account_place_trouble(); !why.empty()) text += "\r\n\r\n" + why;
    platform::inform(owner, program_caption(), text);
}

std::string account_place_trouble() { return trouble(Step::Read); }

std::string account_save_refusal() { return trouble(Step::Save); }

}  // namespace tv::transfer
