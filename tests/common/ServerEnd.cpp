/*
 * Finds the server's end of a loopback connection by scanning this process's open descriptors
 * under /proc/self/fd. It picks the socket bound locally to serverPort whose peer address and port
 * equal the client's own address. It returns -1 when the client is not IPv4, the folder cannot be
 * opened, or no descriptor matches.
 */
#include "common/ServerEnd.h"

#include <cstdlib>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace testsupport {

int serverEndOf(int client, quint16 serverPort)
{
    sockaddr_in mine{};
    socklen_t length = sizeof mine;
    if (::getsockname(client, reinterpret_cast<sockaddr*>(&mine), &length) != 0 || mine.sin_family != AF_INET)
        return -1;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return -1;
    int found = -1;
    while (const dirent* entry = ::readdir(fds)) {
        const int fd = std::atoi(entry->d_name);
        sockaddr_in local{}, peer{};
        socklen_t localLength = sizeof local, peerLength = sizeof peer;
        // The listening socket is also bound to serverPort, but it has no peer, so getpeername
        // fails and it is passed over.
        if (entry->d_name[0] != '.' && fd != client && ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) == 0
            && local.sin_family == AF_INET && ntohs(local.sin_port) == serverPort
            && ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0
            && peer.sin_port == mine.sin_port && peer.sin_addr.s_addr == mine.sin_addr.s_addr) {
            found = fd;
            break;
        }
    }
    ::closedir(fds);
    return found;
}

} // namespace testsupport
