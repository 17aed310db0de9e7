#include "books/import_outcome.h"

#include <array>

#include "common/quoted_text.h"
#include "common/sjis.h"

namespace tv::books {

using namespace tv::literals;

namespace {

struct LeftOutHeading {
    LeftOut::Kind kind;
    const char* words;
};
constexpr std::array<LeftOutHeading, 3> kHeadings{{
    {LeftOut::Kind::Contact, "次の連絡先は、メールアドレスをそのまま使えないため、インポートしませんでした。    "},
    {LeftOut::Kind::Address, "次の連絡先はインポートしましたが、そのまま使えないメールアドレスはインポートしませんでした。    "},
    {LeftOut::Kind::Fields, "次の行は、表示名とメールアドレスの後の項目をインポートしませんでした。    "},
}};

// Contacts named one by one in all, each with its reason; the rest are counted under their kind.
// Five long ones and their reasons, at most five lines each, under three headings keep the box
// within a screen 768 high.
constexpr std::size_t kNamedContacts = 5;

std::size_t heading_of(LeftOut::Kind kind) {
    for (std::size_t k = 0; k < kHeadings.size(); ++k) {
        if (kHeadings[k].kind == kind) return k;
    }
    return 0;
}

}  // namespace

std::string left_out_text(const std::vector<LeftOut>& left_out) {
    std::array<std::size_t, kHeadings.size()> count{}, named{};
    for (const auto& l : left_out) ++count[heading_of(l.kind)];
    // The places for contacts named go to the kinds in turn, so that every kind shows some.
    for (std::size_t places = kNamedContacts; places > 0;) {
        std::size_t given = 0;
        for (std::size_t k = 0; k < kHeadings.size() && places > 0; ++k) {
            if (named[k] == count[k]) continue;
            ++named[k];
            --places;
            ++given;
        }
        if (given == 0) break;
    }
    std::string text;
    for (std::size_t k = 0; k < kHeadings.size(); ++k) {
        if (count[k] == 0) continue;
        text += "\r\n\r\n" + sj(kHeadings[k].words);
        std::size_t shown = 0;
        for (const auto& l : left_out) {
            if (heading_of(l.kind) != k || shown == named[k]) continue;
            text += "\r\n" + quoted_text(l.contact) + "\r\n" + "　"_sj + l.reason;
            ++shown;
        }
        if (count[k] > named[k]) text += "\r\n" + "ほか "_sj + std::to_string(count[k] - named[k]) + " 件"_sj;
    }
    return text;
}

}  // namespace tv::books
