/*
 * Prices one stretch of UTF-8 text, in half bits, by the classes of neighbouring characters.
 * class_of sorts each code point into a class, either by fixed ASCII rules or by a binary search
 * of sorted ranges. place_cost then sums a per-language pair table from the byte before the
 * stretch, through each character, to the byte after. The tables are decoded once from text rows
 * on first use. ASCII characters also add a per-class price, and characters past ASCII add
 * member_cost.
 */
#include "common/reading_cost_neighbours.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/utf8.h"

namespace tv {

namespace {

struct ClassRange {
    char32_t first, last;
    int kind;
};

struct MemberCost {
    char32_t c;
    int half_bits;
};

#include "common/reading_cost_neighbours.inc"

int class_of(char32_t c) {
    if (c < 0x80) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return kBlank;
        if (c >= '0' && c <= '9') return kDigit;
        if (c >= 'a' && c <= 'z') return kSmallLetter;
        if (c >= 'A' && c <= 'Z') return kCapital;
        if (c > ' ' && c < 0x7F) {
            constexpr std::string_view kSigns = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
            // kSigns holds all 32 printable ASCII signs, so each sign gets a class of its own at
            // kFirstAsciiSign plus its index.
            return kFirstAsciiSign + static_cast<int>(kSigns.find(static_cast<char>(c)));
        }
        return kControl;
    }
    // The search finds the first range whose last is at or after c, so kClassRanges must be
    // sorted. A c past every range is kUnread.
    std::size_t low = 0, high = std::size(kClassRanges);
    while (low < high) {
        std::size_t mid = (low + high) / 2;
        if (kClassRanges[mid].last < c) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low < std::size(kClassRanges) ? kClassRanges[low].kind : kUnread;
}

using Table = std::array<std::array<std::int8_t, kNeighbourClasses>, kNeighbourClasses>;

// The table's text in half bits: each character one of the printable ASCII but '"', '?' and '\\', the
// first of them the lowest cost.
Table decoded(const char* const (&rows)[kNeighbourClasses]) {
    Table t{};
    for (int a = 0; a < kNeighbourClasses; ++a) {
        for (int b = 0; b < kNeighbourClasses; ++b) {
            int c = static_cast<unsigned char>(rows[a][b]);
            // Skipping the three left-out characters keeps steps consecutive: '#' (0x23) gives
            // 0x23 - 0x21 - 1 = 1, one half bit above kLowestHalfBits.
            int step = c - 0x21 - (c > '"' ? 1 : 0) - (c > '?' ? 1 : 0) - (c > '\\' ? 1 : 0);
            t[a][b] = static_cast<std::int8_t>(step + kLowestHalfBits);
        }
    }
    return t;
}

const Table& table_of(Language language) {
    // These function-local statics are built on the first call only, and the language standard
    // makes that first build thread-safe.
    static const Table western = decoded(kWesternNeighbours);
    static const Table japanese = decoded(kJapaneseNeighbours);
    return language == Language::Western ? western : japanese;
}

}  // namespace

// Which of its kind a character is, in half bits, where reading_cost prices its kind alike.
template <std::size_t N>
int member_cost(char32_t c, int kind, const MemberCost (&members)[N], const int* unseen) {
    // A zero unseen cost for the kind means its members are not priced apart, so the search is
    // skipped. members must be sorted by c for lower_bound.
    if (unseen[kind] == 0) return 0;
    auto found = std::lower_bound(std::begin(members), std::end(members), c,
                                  [](const MemberCost& m, char32_t x) { return m.c < x; });
    return found != std::end(members) && found->c == c ? found->half_bits : unseen[kind];
}

std::int64_t place_cost(char before, std::string_view utf8, char after, Language language) {
    const Table& pairs = table_of(language);
    auto member = [&](char32_t c, int kind) {
        return language == Language::Western ? member_cost(c, kind, kWesternMembers, kWesternUnseenMember)
                                             : member_cost(c, kind, kJapaneseMembers, kJapaneseUnseenMember);
    };
    std::int64_t half_bits = 0;
    int left = before == '\0' ? kBlank : class_of(static_cast<unsigned char>(before));
    int glued = kGlues[left];
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = utf8_char_length(utf8.substr(i));
        // The scan stops here, returning the sum so far without the pair to `after`.
        if (length == 0) return half_bits;  // not UTF-8: no caller gives it
        char32_t c = utf8_code_point(utf8.substr(i), length);
        i += length;
        int base = class_of(c);
        // Nothing tells what a character not read (U+FFFD) was: it parts its neighbours as a blank
        // does, and costs its place what character_cost() charges for it.
        if (base == kUnread) base = kBlank;
        // A glued state of 1 or 2 picks a twin class from the character before. A twin of -1 keeps
        // the base class.
        int twin = glued == 1 ? kGluedTwin[base] : glued == 2 ? kGluedToLetterTwin[base] : -1;
        int kind = twin >= 0 ? twin : base;
        half_bits += pairs[left][kind];
        if (c < 0x80) half_bits += 2 * kAsciiCosts[kind];
        // The member price is looked up by the base class, even where a twin class was used for
        // the pair.
        if (c >= 0x80) half_bits += member(c, base);
        left = kind;
        // The next pair is priced from the twin kind, but what glues it comes from the base class.
        glued = kGlues[base];
    }
    half_bits += pairs[left][after == '\0' ? kBlank : class_of(static_cast<unsigned char>(after))];
    return half_bits;
}

}  // namespace tv
