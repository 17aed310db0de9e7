#include "store/unread_mark.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/globals.h"
#include "common/receive_list_row.h"
#include "common/sjis.h"
#include "common/width_conversion.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "store/write_failure.h"
#include "store/receive_list.h"

namespace tv::store {

namespace pf = tv::platform;

namespace {
constexpr std::size_t kHeadWidth = receive_row::kSubject - 1;  // bytes 1-56
constexpr std::size_t kTailWidth = 27;                          // bytes 117-143

std::string padded_row(std::string_view row) {
    std::string padded(row);
    padded.append(receive_row::kWidth, ' ');
    return padded;
}
}  // namespace

std::string row_marks(std::string_view row) {
    std::string subject = std::string(row.substr(std::min(row.size(), kHeadWidth)));
    std::string marks;
    for (const std::string* mark : {&UNREAD_MARK(), &ANSWER_MARK()}) {
        if (subject.starts_with(*mark)) {
            marks += *mark;
            subject.erase(0, mark->size());
        }
    }
    return marks;
}

std::string marked_row(std::string_view row, std::string_view mark) {
    std::string padded = padded_row(row);
    std::string subject = padded.substr(kHeadWidth, receive_row::kSubjectWidth);
    while (!subject.empty() && subject.back() == ' ') subject.pop_back();
    return padded.substr(0, kHeadWidth) + fit_column(std::string(mark) + subject, receive_row::kSubjectWidth) +
           std::string(row.substr(std::min(row.size(), kHeadWidth + receive_row::kSubjectWidth)));
}

namespace {

std::string date_column(const std::string& padded) {
    return padded.substr(receive_row::kDate - 1, receive_row::kDateWidth);
}

// Whether the marked row and the fresh one describe one mail, the mail named `name`.
bool same_mail_row(std::string_view marked, std::string_view fresh, std::size_t marks, std::string_view name) {
    std::string a = padded_row(marked), b = padded_row(fresh);
    // The marks pushed the subject's end out of its column; its last byte may have become a blank.
    std::size_t kept = receive_row::kSubjectWidth - marks - 1;
    std::string sender_and_flag = a.substr(0, receive_row::kFlag);
    std::string subject = a.substr(kHeadWidth + marks, kept);
    if (is_blank(sender_and_flag) && is_blank(subject)) {
        // Listed before its record was written: only the receipt time of its name was shown.
        return trim(date_column(a)) == receipt_time_from_name(trim(name));
    }
    return sender_and_flag == b.substr(0, receive_row::kFlag) && subject == b.substr(kHeadWidth, kept) &&
           date_column(a) == date_column(b);
}

}  // namespace

void carry_marks(const std::vector<std::string>& earlier, std::vector<std::string>& rows,
                 const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < earlier.size() && i < rows.size() && i < names.size(); ++i) {
        std::string marks = row_marks(earlier[i]);
        if (marks.empty() || !row_marks(rows[i]).empty()) continue;
        if (same_mail_row(earlier[i], rows[i], marks.size(), names[i])) rows[i] = marked_row(rows[i], marks);
    }
}

void carry_marks_into_receive_list(const std::vector<std::string>& earlier, const platform::Control& mails,
                                   bool later_rows_unread) {
    pf::Control& list = receive_list();
    std::vector<std::string> rows = list.items();
    carry_marks(earlier, rows, mails.items());
    if (later_rows_unread) {
        for (std::size_t i = earlier.size(); i < rows.size(); ++i) rows[i] = marked_row(rows[i], UNREAD_MARK());
    }
    list.set_items(std::move(rows));
    list.set_top_index(list.count() - 1);
}

std::string rebuilt_receive_row(std::string_view row, bool clear_marks) {
    std::string padded(row);
    padded.append(130, ' ');
    std::string head = padded.substr(0, kHeadWidth);
    std::string subject = padded.substr(kHeadWidth, receive_row::kSubjectWidth);
    std::string tail = padded.substr(kHeadWidth + receive_row::kSubjectWidth, kTailWidth);
    if (clear_marks) {
        for (const std::string* mark : {&UNREAD_MARK(), &ANSWER_MARK()}) {
            if (subject.starts_with(*mark)) subject = subject.substr(mark->size()) + std::string(mark->size(), ' ');
        }
    }
    return head + subject + tail;
}

namespace {

// The opened row as it was before SAIBYOUGA_L3 took its marks, and as it is after.
struct OpenedRow {
    int row = -1;
    std::string marked;
    std::string cleared;
};
OpenedRow g_opened;

}  // namespace

void SAIBYOUGA_L3() {
    // Rebuilt from the list itself, not read back from the cache, so that a blank row cannot cut
    // off the rows after it.
    pf::Control& list = receive_list();
    int opened = globals().UNREAD_CLEAR_ROW;
    std::vector<std::string> before = list.items();
    g_opened = {};
    std::vector<std::string> rows;
    rows.reserve(before.size());
    for (int i = 0; i < list.count(); ++i) rows.push_back(rebuilt_receive_row(list.item(i), i == opened));
    list.set_items(std::move(rows));
    pf::pause(20);
    // With no room for the cache the mark stays, on the list as in the cache, until a later opening
    // can write it down; the mail opens all the same where it can be read.
    if (!written(write_receive_cache)) {
        list.set_items(std::move(before));
    } else if (opened >= 0 && opened < list.count()) {
        g_opened = {opened, before[static_cast<std::size_t>(opened)], list.item(opened)};
    }
    pf::pause(20);
}

void put_back_opened_marks() {
    pf::Control& list = receive_list();
    OpenedRow opened = std::exchange(g_opened, {});
    if (opened.row < 0 || opened.row >= list.count() || list.item(opened.row) != opened.cleared) return;
    int top = list.top_index(), selected = list.selected();
    std::vector<std::string> rows = list.items();
    rows[static_cast<std::size_t>(opened.row)] = opened.marked;
    list.set_items(std::move(rows));
    list.set_top_index(top);
    list.select(selected);
    written(write_receive_cache);
}

}  // namespace tv::store
