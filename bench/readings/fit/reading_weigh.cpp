// What the decision between windows-1252 and the likeliest Japanese reading weighs for each text
// under a Latin label or us-ascii, for bench/readings/fit/run to fit its weights on one half of a set.
//
//     reading-weigh < CASES > WEIGHINGS
//
// Each line in: a label and the text's bytes in hex, a tab between. Each line out: the line's
// number, whether the label is a Latin one, the characters no text holds in the Latin and in the
// Japanese reading, the Japanese reading's base cost and lone runs, each place as "l:j:w:k" joined by
// commas (the Latin and the Japanese cost, whether the Japanese reading is a letter glued into a
// Latin word, whether it is a kana glued before one), the two readings in hex (UTF-8) and whether the
// Japanese one's one character not read is a pair cut at the text's end and the words of ASCII letters
// set apart by blanks under a Latin label, and the bytes the Latin reading leaves unread; a line with "-"
// where no Latin reading is weighed against a Japanese one.
#include <iostream>
#include <string>

#include "mail/parse/charset.h"
#include "mail/parse/charset_reading.h"
#include "../guess/hex_text.h"

int main() {
    using namespace tv::mail;
    std::string line;
    for (std::size_t n = 0; std::getline(std::cin, line); ++n) {
        std::size_t tab = line.find('\t');
        std::string label = line.substr(0, tab), bytes = from_hex(line.substr(tab + 1));
        CharsetFamily family = charset_family(label);
        std::optional<LatinWeighing> w;
        if (family == CharsetFamily::Ascii) w = latin_weighing(bytes, ascii_hint());
        if (family == CharsetFamily::Latin) w = latin_weighing(bytes, label_hint(TextCode::Windows1252));
        std::cout << n;
        if (!w) {
            std::cout << "\t-\n";
            continue;
        }
        std::cout << '\t' << w->labelled << '\t' << w->latin_invalid << '\t' << w->japanese_invalid << '\t'
                  << w->japanese_base << '\t' << w->lone_runs << '\t';
        for (std::size_t i = 0; i < w->places.size(); ++i) {
            const auto& p = w->places[i];
            std::cout << (i ? "," : "") << p.latin << ':' << p.japanese << ':' << p.letter_in_word << ':' << p.kana_before_word;
        }
        std::cout << '\t' << to_hex(w->texts[w->latin]) << '\t' << to_hex(w->texts[w->japanese]) << '\t'
                  << w->cut_at_end << '\t' << w->words << '\t' << w->latin_unread << '\n';
    }
    return 0;
}
