// A vCard value written in quoted-printable (vCard 2.1: Outlook and older phones wrote names so,
// "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=B1=B1=E7=94=B0"), as text of the book.
#pragma once

#include <string>
#include <string_view>

namespace tv::books {

// The text `value` stands for, in CP932 with `lost` for what CP932 cannot hold: its bytes decoded
// by GMime (a soft line break, "=" at the end of a line, joins the lines) and read as the charset
// `charset` names (a CHARSET parameter); where it names none, or none whose reading takes these
// bytes, as the import reads a file without a byte-order mark (export_charset.h). A control
// character the value encodes (a line break) is a blank.
std::string quoted_printable_text(std::string_view value, std::string_view charset, std::string_view lost);

}  // namespace tv::books
