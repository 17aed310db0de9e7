/*
 * Checks a typed address-book address by the shared one-address rule, using this box's labels and
 * refusal words, as either a full refusal or a one-line reason.
 */
#include "books/book_address.h"

#include "common/recipient_line.h"
#include "common/sjis.h"

namespace tv::books {

using namespace tv::literals;

namespace {

// Built once, on first use.
const OneAddressBox& book_box() {
    static const OneAddressBox box{"ｅメール・アドレス"_sj, "表示名"_sj, "このｅメール・アドレスには送信できません。"_sj};
    return box;
}

}  // namespace

std::string book_address_refusal(const std::string& address) { return one_address_refusal(address, book_box()); }

std::string book_address_reason(const std::string& address) { return one_address_reason(address, book_box()); }

}  // namespace tv::books
