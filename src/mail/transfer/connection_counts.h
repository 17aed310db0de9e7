// What the kernel can say of the TCP connection a libcurl handle speaks over: the bytes written to it,
// those the peer acknowledged, those that came from the peer. An acknowledgement says that the peer's
// kernel had the bytes, not that the server read them; bytes never acknowledged never reached it.
// Read from the socket libcurl opens while it is open, and once more just before libcurl closes it,
// after which nothing could be asked.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace tv::mail {

struct TcpCounts {
    std::uint64_t written = 0;   // handed to the kernel, the connection's opening counted as one byte
    std::uint64_t acked = 0;     // of those, acknowledged by the peer, counted alike
    std::uint64_t received = 0;  // from the peer, its closing counted as one byte
    // Whether this side has closed its sending: `written` then counts its closing as one more byte.
    // (A connection the peer reset no longer says; libcurl closes its side only when it is done.)
    bool closed_here = false;
};

class ConnectionCounts {
public:
    // Watches the connections of `curl`, which must not outlive this.
    explicit ConnectionCounts(CURL* curl);
    ConnectionCounts(const ConnectionCounts&) = delete;
    ConnectionCounts& operator=(const ConnectionCounts&) = delete;

    // The counts of the one connection open now, else of the last one closed as they were at its
    // close; nullopt where the kernel cannot say (no connection yet, several at once, no TCP_INFO).
    std::optional<TcpCounts> counts() const;

private:
    static int on_socket(void* self, curl_socket_t socket, curlsocktype purpose);
    static int on_close(void* self, curl_socket_t socket);

    std::vector<int> open_;
    std::optional<TcpCounts> closed_;
};

}  // namespace tv::mail
