#include "transfer/status_panel.h"

#include "common/sjis.h"
#include "platform/clock.h"
#include "platform/drawing_styles.h"
#include "platform/platform.h"
#include "transfer/answering_notices.h"

namespace tv::transfer {

using namespace tv::literals;
namespace pf = tv::platform;

void clear_status_panel() {
    pf::Form& main = pf::form("MAINFORM");
    main.fill_color = pf::kFace;
    main.fore_color = pf::kFace;
    main.draw_filled_box(12, 675, 1008, 703, pf::kFace, pf::kFace);
    pf::sunken_frame(main, 12, 675, 1008, 703);
}

void draw_status_panel(const std::string& text, bool grey_below, int points) {
    clear_status_panel();
    pf::Form& main = pf::form("MAINFORM");
    main.font = pf::mincho(points);
    if (grey_below) {
        pf::engraved_text(main, 26, 684, text, -1);
    } else {
        pf::engraved_text(main, 25, 683, text);
    }
}

namespace {

// A byte is half a character wide; the text begins at 25 and the panel's frame is at 1008.
constexpr int kRoom = 1008 - 25;
constexpr int kSmallest = 10;

bool fits_in(const std::string& line, int points) { return static_cast<int>(line.size()) * points / 2 <= kRoom; }

}  // namespace

int status_points(const std::string& line) {
    // The longest lines, several notices of the answering mode listed at once, need the smallest.
    for (int points : {14, 12}) {
        if (fits_in(line, points)) return points;
    }
    return kSmallest;
}

bool status_fits(const std::string& line) { return fits_in(line, kSmallest); }

void draw_hint_panel() {
    if (draw_standing_notice()) return;
    draw_status_panel("* リストを右クリックによって詳細設定できます。"_sj);
}

std::string status_text(const std::string& message) {
    auto t = pf::now();
    return message + " *** " + pf::format_yy_mm_dd(t) + "(" + pf::format_time(t) + ") ***";
}

}  // namespace tv::transfer
