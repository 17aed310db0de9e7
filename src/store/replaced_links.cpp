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

}  // namespace

void tell_replaced_links(const std::string& owner) {
    std::vector<std::string> places = files::take_replaced();
    if (places.empty()) return;
    std::string text = "プログラムのフォルダの次の場所に、ファイルではなくリンクなどがありました。   "_sj + "\r\n" +
                       "リンクの先には書き込まず、その場所をプログラムのファイルに置き換えました。   "_sj + "\r\n";
    for (std::size_t i = 0; i < places.size() && i < kPlacesNamed; ++i) text += "\r\n    " + places[i];
    if (places.size() > kPlacesNamed) {
        text += "\r\n    " + "ほか"_sj + std::to_string(places.size() - kPlacesNamed) + "か所"_sj;
    }
    close_progress_window();  // the box must not stand behind it
    platform::inform(owner, "FILE REPLACED !", text);
}

}  // namespace tv::store
