#include "devserver/common/PeerProgress.h"

// The kernel's own tcp_info, with the delivery counters the C library's older copy lacks (so this file is built
// on its own, not batched with those that include that copy).
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace devserver {

PeerProgress PeerProgress::of(int fd)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return {};
    // Both counters only grow.
    return {quint64(info.tcpi_bytes_acked) + quint64(info.tcpi_delivered),
            quint64(info.tcpi_bytes_acked) + quint64(info.tcpi_snd_wnd)};
}

} // namespace devserver
