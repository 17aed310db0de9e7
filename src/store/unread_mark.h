// Clearing the mark of a received mail that the user opens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/forms.h"

namespace tv::store {

// Rebuilds every row of the receive list LIST3 and its cache: each row becomes 143 bytes, and row
// UNREAD_CLEAR_ROW loses "<未>" and then "<樽>" at the head of its subject. The list loses its
// selection and scroll position; its callers put them back. Where the disk has no room for the
// cache, the rows stay as they were, marks and all.
void SAIBYOUGA_L3();
// Puts back the marks SAIBYOUGA_L3 took from the opened row, where the mail could not be read after
// all (the disk refused its reading): the row as it was, its cache written where the disk takes it.
void put_back_opened_marks();

// The marks at the head of a row's subject, as SAIBYOUGA_L3 takes them away: "<未>", then "<樽>".
std::string row_marks(std::string_view row);

// The row with `mark` put before its subject, cut to the subject's column as a receive cuts it.
std::string marked_row(std::string_view row, std::string_view mark);

// Rows of the receive box built anew for the mails `names` (from the records, or read again) take
// the marks of the rows that listed the box before (`earlier`, in listing order: the list, or its
// cache): row i takes earlier row i's where the two describe one mail (sender, attachment flag and
// date alike, and the subject as far as the marks left it; or, for a mail listed before it had a
// record, the receipt time of name i). So a list built again after a full disk or a kill loses no
// mark; a row that describes another mail takes none.
void carry_marks(const std::vector<std::string>& earlier, std::vector<std::string>& rows,
                 const std::vector<std::string>& names);

// The receive list LIST3, just filled anew for the mails of the work list `mails`, takes the marks
// of `earlier` (carry_marks) and shows its last row. With `later_rows_unread`, a row past the
// earlier ones (mail stored since they were listed) is marked unread, as a receive lists it.
void carry_marks_into_receive_list(const std::vector<std::string>& earlier, const platform::Control& mails,
                                   bool later_rows_unread = false);

// One row as the rebuild leaves it: the columns before the subject, the 60-byte subject (without
// its marks when `clear_marks`, shifted left and blank-filled) and the 27 bytes after it.
std::string rebuilt_receive_row(std::string_view row, bool clear_marks);

}  // namespace tv::store
