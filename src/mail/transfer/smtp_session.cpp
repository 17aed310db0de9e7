#include "mail/transfer/smtp_session.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "common/sjis.h"
#include "mail/transfer/curl_session.h"

namespace tv::mail {

using namespace tv::literals;

namespace {

struct Upload {
    const std::string* data;
    CurlSession* session;
    std::size_t sent = 0;
    // libcurl asks for more only once it has written all it was given: asked after the last byte,
    // it has written the whole mail, and all that is left is the end of the data and the reply to it.
    bool whole_mail_written = false;
    // The bytes written to the connection once the whole mail was: the last count the kernel gave
    // while libcurl waited for the reply, which takes in the end of the data (the end of its last
    // record over TLS). Nothing goes out after it until the reply comes, but this side's closing.
    std::optional<std::uint64_t> written_at_end;
};

size_t read_upload(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    std::size_t n = std::min(size * count, upload->data->size() - upload->sent);
    std::memcpy(buffer, upload->data->data() + upload->sent, n);
    upload->sent += n;
    if (n == 0) upload->whole_mail_written = true;
    return n;
}

// Called while libcurl writes and waits, the reply to the end of the data awaited too.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* upload = static_cast<Upload*>(user);
    if (!upload->whole_mail_written) return 0;
    // Once this side has closed its sending, the count takes in the closing: the last one before stands.
    std::optional<TcpCounts> counts = upload->session->connection().counts();
    if (counts && !counts->closed_here) {
        upload->written_at_end = std::max(upload->written_at_end.value_or(0), counts->written);
    }
    return 0;
}

// Whether a send that failed so may have delivered its mail. It has once the whole mail was written
// and the end of the data could be: libcurl writes it before it waits for the server's reply, and a
// write that fails is its send error. Then only a reply that refuses the mail (4xx or 5xx) says that
// the server did not take it, or the kernel's word that the server never acknowledged the end of the
// data: the server never had the whole mail. A connection cut or silent before any reply, the end
// acknowledged (the server's kernel had it; the server may have read it) or the kernel unable to
// say, leaves it unknown (RFC 5321 4.1.1.4: the server may have delivered it).
bool mail_may_have_gone(const Upload& upload, CurlSession& session) {
    if (!upload.whole_mail_written || session.last_code() == CURLE_SEND_ERROR) return false;
    long response = 0;
    curl_easy_getinfo(session.handle(), CURLINFO_RESPONSE_CODE, &response);
    if (response >= 400) return false;
    std::optional<TcpCounts> last = session.connection().counts();
    return !upload.written_at_end || !last || last->acked >= *upload.written_at_end;
}

}  // namespace

std::string ehlo_name(const std::string& local_host) {
    std::string name;
    for (std::size_t i = 0; i < local_host.size();) {
        std::size_t length = char_length(local_host, i);
        char c = local_host[i];
        i += length;
        // Double-byte characters go whole: their second byte may look like an ASCII letter.
        if (length == 2 || static_cast<unsigned char>(c) >= 0x80) continue;
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (keep) {
            name += c;
        } else if (!name.empty() && name.back() != '-') {
            name += '-';
        }
    }
    std::size_t first = name.find_first_not_of("-.");
    std::size_t last = name.find_last_not_of("-.");
    if (first == std::string::npos) return "localhost";
    return name.substr(first, last - first + 1);
}

void send_over_smtp(const AccountData& account, const std::string& sender, const std::vector<std::string>& recipients,
                    const std::string& message) {
    CurlSession session(make_endpoint(Protocol::kSmtp, account.smtp_server(), port_number(account.smtp_port())),
                        account.user_id(), account.password(), timeout_seconds(account));
    CURL* curl = session.handle();
    // The path of an SMTP URL is the name the client gives in EHLO.
    curl_easy_setopt(curl, CURLOPT_URL, session.endpoint().url(ehlo_name(account.local_host())).c_str());
    std::string from = "<" + sender + ">";
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_slist* rcpt = nullptr;
    for (const auto& recipient : recipients) rcpt = curl_slist_append(rcpt, ("<" + recipient + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    Upload upload{&message, &session};
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &read_upload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &upload);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    try {
        session.perform();
    } catch (const TransferError& error) {
        curl_slist_free_all(rcpt);
        if (!mail_may_have_gone(upload, session)) throw;
        CURLcode code = session.last_code();
        throw TransferError(code == CURLE_OPERATION_TIMEDOUT ? Failure::kSilentAfterMail : Failure::kCutAfterMail,
                            session.endpoint().shown() + " コード"_sj + std::to_string(static_cast<int>(code)));
    } catch (...) {
        curl_slist_free_all(rcpt);
        throw;
    }
    curl_slist_free_all(rcpt);
}

}  // namespace tv::mail
