#include "mail/transfer/transfer_result.h"

#include <array>

#include "common/exchange_files.h"
#include "common/sjis.h"
#include "common/text_file.h"

namespace tv::mail {

using namespace tv::literals;

namespace {

struct FailureWords {
    Failure failure;
    const char* receive;  // UTF-8 source text
    const char* send;
};

constexpr std::array<FailureWords, 15> kFailureWords{{
    {Failure::kAccount, "アカウント情報が正しく設定されていません。", "アカウント情報が正しく設定されていません。"},
    {Failure::kRequest, "メールの受信を開始できませんでした。", "メールを送信できませんでした。"},
    {Failure::kUnreachable, "メールの受信に失敗しました。受信サーバーに接続できません。",
     "CANT CONNECT SERVER 送信サーバーに接続できません。"},
    {Failure::kLoginRefused, "受信サーバーにログインできませんでした。ユーザーIDとパスワードを確認してください。",
     "送信サーバーにログインできませんでした。ユーザーIDとパスワードを確認してください。"},
    {Failure::kCertificate, "受信サーバーとの暗号化通信を確立できませんでした。サーバー証明書を確認してください。",
     "送信サーバーとの暗号化通信を確立できませんでした。サーバー証明書を確認してください。"},
    {Failure::kTlsRefused,
     "受信サーバーが暗号化通信（STARTTLS）を拒否しました。ユーザーIDとパスワードは送信していません。",
     "送信サーバーが暗号化通信（STARTTLS）を拒否しました。ユーザーIDとパスワードは送信していません。"},
    {Failure::kTlsMissing,
     "受信サーバーは以前は暗号化通信に対応していましたが、今回は対応していません。安全のため、ユーザーIDとパスワードは送信していません。",
     "送信サーバーは以前は暗号化通信に対応していましたが、今回は対応していません。安全のため、ユーザーIDとパスワードは送信していません。"},
    {Failure::kInterrupted, "メールの受信に失敗しました。通信が途中で切れました。",
     "メールを送信できませんでした。通信が途中で切れました。"},
    // Only a send meets these two: its words say that the mail may have gone, never that it did not.
    {Failure::kCutAfterMail, "メールの受信に失敗しました。通信が途中で切れました。",
     "メールを送信できたかどうか分かりません。送信し終えた後、サーバーの応答の前に通信が切れました。"},
    {Failure::kSilentAfterMail, "メールの受信に失敗しました。通信が途中で切れました。",
     "メールを送信できたかどうか分かりません。送信し終えた後、サーバーの応答がないまま時間切れになりました。"},
    {Failure::kRefused, "メールの受信に失敗しました。受信サーバーがエラーを返しました。",
     "送信サーバーがメールを受け付けませんでした。"},
    {Failure::kBadAnswer, "受信サーバーの応答が正しくありません。応答が長すぎます。",
     "送信サーバーの応答が正しくありません。"},
    {Failure::kUnsupported, "受信サーバーがUIDLコマンドに対応していません。",
     "送信サーバーが必要な機能に対応していません。"},
    {Failure::kLocal, "受信したメールを保存できませんでした。ディスクの空きと書き込み権限を確認してください。",
     "メールを送信できませんでした。"},
    {Failure::kBusy, "別の送受信が終わらないため、メールを受信できませんでした。",
     "別の送受信が終わらないため、メールを送信できませんでした。"},
}};

// One line, its control bytes blanks, trimmed. None of the bytes here is ever the second byte of a
// double-byte character.
std::string one_line(std::string_view line) {
    std::string out(line);
    for (char& c : out) {
        if (is_control_byte(c)) c = ' ';
    }
    return trim(out);
}

// The receive's result is read as its last item: the bytes the item reader splits at become their
// full-width forms.
std::string widened(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); i += char_length(line, i)) {
        std::string_view c = line.substr(i, char_length(line, i));
        out += c == "," ? "，"_sj : c == ":" ? "："_sj : c == "\"" ? "”"_sj : std::string(c);
    }
    return out;
}

// The send's result is read as all its items joined, so it keeps the characters a message asks the
// user to type ("「,」で区切って下さい"): a line that holds a comma, a colon or a double quote is
// written as items that join to it. A quoted item holds anything but a double quote; a double quote
// goes into an item of its own that begins with the character before it, its blanks between (an
// item without quotes loses the blanks at its ends and stops at a comma or colon). One that follows
// nothing such (the line's start, a comma or a colon, blanks aside) is written "”".
std::string as_joined_items(std::string_view line) {
    if (line.find_first_of(",:\"") == std::string_view::npos) return std::string(line);
    struct Item {
        bool quoted;
        std::string text;
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < line.size(); i += char_length(line, i)) {
        std::string_view c = line.substr(i, char_length(line, i));
        if (c != "\"") {
            if (items.empty() || !items.back().quoted) items.push_back({true, ""});
            items.back().text += c;
            continue;
        }
        if (!items.empty() && !items.back().quoted) {
            items.back().text += c;
            continue;
        }
        // The last character before the quote that is not a blank, in the quoted item before it.
        std::string* before = items.empty() ? nullptr : &items.back().text;
        std::size_t start = std::string::npos;
        for (std::size_t j = 0; before && j < before->size(); j += char_length(*before, j)) {
            char b = (*before)[j];
            if (b != ' ') start = b == ',' || b == ':' ? std::string::npos : j;
        }
        if (start == std::string::npos) {
            if (items.empty()) items.push_back({true, ""});
            items.back().text += "”"_sj;
            continue;
        }
        std::string moved = before->substr(start) + std::string(c);
        before->erase(start);
        items.push_back({false, std::move(moved)});
    }
    std::string out;
    for (const Item& item : items) {
        if (!out.empty()) out += ',';
        out += item.quoted ? "\"" + item.text + "\"" : item.text;
    }
    return out;
}

}  // namespace

std::string error_line(Direction direction, const TransferError& error) {
    std::string line(may_have_gone(error.failure()) ? exchange::kResultUnknown : exchange::kResultError);
    for (const auto& words : kFailureWords) {
        if (words.failure == error.failure()) {
            line += sj(direction == Direction::kReceive ? words.receive : words.send);
            break;
        }
    }
    if (!error.detail().empty()) line += "（"_sj + error.detail() + "）"_sj;
    return line;
}

std::string done_line(std::string_view status) { return std::string(exchange::kResultDone) + std::string(status); }

void write_result(Direction direction, std::string_view line) {
    std::string text = one_line(line);
    if (direction == Direction::kReceive) {
        files::write_lines_atomic(exchange::kReceiveResultFile, {widened(text)});
    } else {
        files::write_lines_atomic(exchange::kSendResultFile, {as_joined_items(text)});
    }
}

}  // namespace tv::mail
