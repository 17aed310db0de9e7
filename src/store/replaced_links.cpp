/*
 * Builds one message box from the place notes taken since the last telling, grouped by kind of
 * change in the order of kTellings, each group headed by its words. At most ten places are named
 * across all groups, with the rest summed in one trailing count. The title says whether any named
 * group was of a kind other than a not-read one.
 */
#include "store/replaced_links.h"

#include <vector>

#include "common/sjis.h"
#include "common/write_place.h"
#include "platform/platform.h"
#include "store/progress_window.h"

namespace tv::store {

using namespace tv::literals;

namespace {

// Places named in one box; the rest are counted.
constexpr std::size_t kPlacesNamed = 10;

// What the box says of each kind of place (UTF-8 source text), before the places of that kind.
struct Telling {
    files::PlaceChange change;
    const char* words;
};
// The order of rows here is the order of groups in the box.
constexpr Telling kTellings[] = {
    {files::PlaceChange::Replaced,
     "プログラムのフォルダの次の場所に、ファイルではなくリンクなどがありました。   \r\n"
     "リンクの先には書き込まず、その場所をプログラムのファイルに置き換えました。   "},
    {files::PlaceChange::MovedAside,
     "次の場所にあったものは、中身をそのままに名前を変えて残し、プログラムのファイルやフォルダを置きました。   \r\n"
     "必要なものか確かめて、不要なら削除して下さい。   "},
    {files::PlaceChange::Removed,
     "次の場所にあったリンクなどは、リンクの先には触れずに、その場所から取り除きました。   "},
    {files::PlaceChange::NotRead,
     "次の場所にはファイルではなくフォルダなどがあるため、読み取れませんでした（なかったものとして続けます）。   \r\n"
     "設定などが元に戻っていれば、設定し直して下さい。そこへ次に書き込むとき、プログラムのファイルを置きます。   "},
    {files::PlaceChange::NotOwn,
     "次の場所には、ほかのファイルへのリンクがあるため、プログラムのファイルとしては読みませんでした"
     "（なかったものとして続けます）。   \r\n"
     "リンクの先のファイルには触れず、そこへ次に書き込むとき、プログラムのファイルを置きます。   "},
    {files::PlaceChange::CopyNotRead,
     "次の場所には、未送信メールの送信済みの記録の控えではなくフォルダなどがあるため、控えを読み取れませんでした。   \r\n"
     "送信済みのメールは記録のほうから分かります。次に記録を書き込むとき、そこにあるものは名前を変えて残し、控えを置きます。   "},
};

}  // namespace

void tell_replaced_links(const std::string& owner) {
    std::vector<files::PlaceNote> notes = files::take_place_notes();
    if (notes.empty()) return;
    std::string text;
    std::size_t named = 0;
    bool changed = false;
    for (const Telling& telling : kTellings) {
        std::string places;
        for (const files::PlaceNote& note : notes) {
            // named counts every note whose kind has a row, so it keeps rising past the bound:
            // with 13 such notes, ten are named and the last line reads 3 more.
            if (note.change != telling.change || ++named > kPlacesNamed) continue;
            places += "\r\n    " + note.place;
            if (!note.aside.empty()) places += " → "_sj + note.aside;
        }
        // A kind whose notes all fell past the bound gets no heading and does not count towards
        // changed.
        if (places.empty()) continue;
        changed = changed || !files::is_not_read(telling.change);
        if (!text.empty()) text += "\r\n\r\n";
        text += sj(telling.words) + "\r\n" + places;
    }
    if (named > kPlacesNamed) text += "\r\n    " + "ほか"_sj + std::to_string(named - kPlacesNamed) + "か所"_sj;
    close_progress_window();  // the box must not stand behind it
    // With only not-read groups named, the title is FILE ERROR !.
    platform::inform(owner, changed ? "FILE REPLACED !" : "FILE ERROR !", text);
}

}  // namespace tv::store
