#include "mail/transfer/connection_counts.h"

#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>

namespace tv::mail {

namespace {

// Whether the kernel's state of a connection (the values of its ABI) says that this side sent its
// closing: FIN_WAIT1, FIN_WAIT2, TIME_WAIT, LAST_ACK, CLOSING.
bool closed_here(std::uint8_t state) { return state == 4 || state == 5 || state == 6 || state == 9 || state == 11; }

std::optional<TcpCounts> read_counts(int socket) {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return std::nullopt;
    // A kernel older than the byte counts gives a shorter record.
    if (length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received) return std::nullopt;
    // Written and not yet acknowledged: the kernel keeps the count after a reset too.
    int unacked = 0;
    if (::ioctl(socket, SIOCOUTQ, &unacked) != 0 || unacked < 0) return std::nullopt;
    return TcpCounts{info.tcpi_bytes_acked + static_cast<std::uint64_t>(unacked), info.tcpi_bytes_acked,
                     info.tcpi_bytes_received, closed_here(info.tcpi_state)};
}

}  // namespace

ConnectionCounts::ConnectionCounts(CURL* curl) {
    curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, &ConnectionCounts::on_socket);
    curl_easy_setopt(curl, CURLOPT_SOCKOPTDATA, this);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &ConnectionCounts::on_close);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);
}

int ConnectionCounts::on_socket(void* self, curl_socket_t socket, curlsocktype) {
    auto* counts = static_cast<ConnectionCounts*>(self);
    counts->open_.push_back(socket);
    counts->closed_.reset();
    return CURL_SOCKOPT_OK;
}

int ConnectionCounts::on_close(void* self, curl_socket_t socket) {
    auto* counts = static_cast<ConnectionCounts*>(self);
    auto open = std::find(counts->open_.begin(), counts->open_.end(), socket);
    if (open != counts->open_.end()) {
        counts->open_.erase(open);
        counts->closed_ = read_counts(socket);
    }
    return ::close(socket);
}

std::optional<TcpCounts> ConnectionCounts::counts() const {
    if (open_.size() == 1) return read_counts(open_.front());
    return open_.empty() ? closed_ : std::nullopt;
}

}  // namespace tv::mail
