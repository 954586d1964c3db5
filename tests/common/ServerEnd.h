#pragma once
#include <QtGlobal>

namespace testsupport {

// The server's end, in this process, of a TCP connection over IPv4 whose other end is this process's socket
// `client`: the socket bound to `serverPort` whose peer is the client's address; -1 when there is none.
int serverEndOf(int client, quint16 serverPort);

} // namespace testsupport
