#include "mail/parse/mail_marks.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/account_file.h"
#include "common/exchange_files.h"
#include "common/mail_origin.h"
#include "common/sjis.h"
#include "mail/parse/copied_headers.h"
#include "mail/parse/gobject_ptr.h"
#include "mail/parse/mail_headers.h"
#include "mail/parse/mail_reader.h"

namespace tv::mail {

namespace {

// Headers that only list servers write (RFC 2369, RFC 2919).
constexpr const char* kListHeaders[] = {"List-Id", "List-Post", "List-Unsubscribe"};
constexpr std::string_view kBulkPrecedences[] = {"bulk", "list", "junk"};
// Nesting searched for the returned message; bounces hold it one or two levels down.
constexpr int kMaxDepth = 16;

// The first word of a header value in lower case, blanks and comments before it skipped:
// "auto-replied" of " (by a robot) Auto-Replied; owner-email=...".
std::string first_word(std::string_view value) {
    std::size_t i = 0;
    for (int depth = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')' && depth > 0) {
            --depth;
        } else if (depth == 0 && c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            break;
        }
    }
    std::size_t start = i;
    while (i < value.size() && (g_ascii_isalnum(value[i]) || value[i] == '-' || value[i] == '_')) ++i;
    return lower_ascii(value.substr(start, i - start));
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value with each comment a blank; quoted strings stay whole.
std::string without_comments(std::string_view value) {
    std::string out;
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '\\' && (quoted || depth > 0)) {
            if (quoted) out += value.substr(i, 2);
            ++i;
        } else if (quoted) {
            out += c;
            quoted = c != '"';
        } else if (c == '(') {
            if (depth++ == 0) out += ' ';
        } else if (depth > 0) {
            if (c == ')') --depth;
        } else {
            out += c;
            quoted = c == '"';
        }
    }
    return out;
}

// RFC 3834: no response to a message whose return path is null ("<>", blanks and comments around
// or inside it aside); the delivery put the path in the first Return-Path.
bool has_null_return_path(GMimeMessage* message) {
    auto path = raw_header(GMIME_OBJECT(message), "Return-Path");
    if (!path) return false;
    std::string bare = without_comments(*path);
    std::erase_if(bare, is_blank);
    return bare == "<>";
}

// The raw values of every header of the message named `name`, letter case aside.
std::vector<std::string> header_values(GMimeMessage* message, const char* name) {
    std::vector<std::string> values;
    GMimeHeaderList* headers = g_mime_object_get_header_list(GMIME_OBJECT(message));
    int count = headers ? g_mime_header_list_get_count(headers) : 0;
    for (int i = 0; i < count; ++i) {
        GMimeHeader* header = g_mime_header_list_get_header_at(headers, i);
        const char* header_name = g_mime_header_get_name(header);
        if (!header_name || g_ascii_strcasecmp(header_name, name) != 0) continue;
        const char* raw = g_mime_header_get_raw_value(header);
        values.emplace_back(raw ? raw : "");
    }
    return values;
}

// The sender asks that no automatic reply answer the mail: an X-Auto-Response-Suppress list (in any
// such header) that names All, OOF (an out-of-office reply) or AutoReply, letter case aside. "None"
// and the kinds of report (DR, NDR, RN, NRN) ask nothing of a reply.
bool suppresses_auto_replies(GMimeMessage* message) {
    for (const std::string& raw : header_values(message, "X-Auto-Response-Suppress")) {
        std::string value = lower_ascii(without_comments(raw));
        // Listed with commas, and now and then with semicolons or blanks alone.
        for (std::size_t at = 0; at < value.size();) {
            std::size_t end = std::min(value.find_first_of(", ;\t\r\n", at), value.size());
            std::string_view kind = std::string_view(value).substr(at, end - at);
            if (kind == "all" || kind == "oof" || kind == "autoreply") return true;
            at = end + 1;
        }
    }
    return false;
}

// RFC 3834: a machine sent the mail when an Auto-Submitted header says anything but "no" (letter
// case, comments before it and parameters after it aside: "auto-replied; owner-email=..."). A header
// with nothing in it says nothing, as if it were not there; of several, one that is not "no" wins.
bool auto_submitted(GMimeMessage* message) {
    for (const std::string& value : header_values(message, "Auto-Submitted")) {
        if (std::all_of(value.begin(), value.end(), is_blank)) continue;
        if (first_word(value) != "no") return true;
    }
    return false;
}

bool is_report(GMimeMessage* message) {
    GMimeObject* top = g_mime_message_get_mime_part(message);
    GMimeContentType* type = top ? g_mime_object_get_content_type(top) : nullptr;
    return type && g_mime_content_type_is_type(type, "multipart", "report");
}

// RFC 3834: list headers, a bulk precedence, an Auto-Submitted other than "no", or a delivery report.
bool sent_by_list_or_machine(GMimeMessage* message) {
    GMimeObject* headers = GMIME_OBJECT(message);
    for (const char* name : kListHeaders) {
        if (raw_header(headers, name)) return true;
    }
    if (auto precedence = raw_header(headers, "Precedence")) {
        std::string word = first_word(*precedence);
        for (std::string_view bulk : kBulkPrecedences) {
            if (word == bulk) return true;
        }
    }
    return auto_submitted(message) || is_report(message);
}

class ReturnedForwardSearch {
public:
    ReturnedForwardSearch(GMimeParserOptions* options, std::string own) : options_(options), own_(std::move(own)) {}

    bool in(GMimeObject* object, int depth) {
        if (!object || depth > kMaxDepth) return false;
        if (GMIME_IS_MESSAGE_PART(object)) {
            GMimeMessage* message = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
            return message && (is_forward(message) || in(g_mime_message_get_mime_part(message), depth + 1));
        }
        if (GMIME_IS_MULTIPART(object)) {
            GMimeMultipart* multipart = GMIME_MULTIPART(object);
            for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i) {
                if (in(g_mime_multipart_get_part(multipart, i), depth + 1)) return true;
            }
            return false;
        }
        if (!GMIME_IS_PART(object)) return false;
        GMimeContentType* type = g_mime_object_get_content_type(object);
        if (!type || !g_mime_content_type_is_type(type, "text", "*")) return false;
        std::string text = decoded_content(GMIME_PART(object));
        // The returned headers alone, or a copy of the returned message in the bounce's words, quoted or not.
        if (g_mime_content_type_is_type(type, "text", "rfc822-headers")) return copy_is_forward(text);
        for (const std::string& headers : copied_header_blocks(text)) {
            if (copy_is_forward(headers)) return true;
        }
        return false;
    }

private:
    bool is_forward(GMimeMessage* message) const {
        return is_own_forward(subject_text(options_, message), sender_address(options_, message), own_);
    }

    bool copy_is_forward(std::string_view text) const {
        GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(text.data(), text.size()));
        GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
        GObjectPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), options_));
        return message && is_forward(message.get());
    }

    GMimeParserOptions* options_;
    std::string own_;
};

bool returns_own_forward(GMimeParserOptions* options, GMimeMessage* message) {
    if (!is_report(message) && !is_bounce_sender(sender_address(options, message))) return false;
    std::string own = read_account_file().sender_address();
    if (own.empty()) return false;
    return ReturnedForwardSearch(options, own).in(g_mime_message_get_mime_part(message), 0);
}

}  // namespace

std::vector<std::string> mail_marks(GMimeParserOptions* options, GMimeMessage* message) {
    std::vector<std::string> marks;
    if (sent_by_list_or_machine(message) || has_null_return_path(message) || suppresses_auto_replies(message)) {
        marks.emplace_back(exchange::kMarkAutomatic);
    }
    if (returns_own_forward(options, message)) marks.emplace_back(exchange::kMarkReturnedForward);
    return marks;
}

}  // namespace tv::mail
