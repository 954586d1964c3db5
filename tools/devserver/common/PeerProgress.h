#pragma once
#include <QtGlobal>

namespace devserver {

// How far a TCP peer has taken what it was sent, as the system counts it, in one look (one system call):
//   - took: the bytes it acknowledged in order and the segments it told were delivered, a selective
//     acknowledgement's among them (so a peer that takes data past a lost segment, whose resend waits behind a
//     slow link's queue, counts as taking). It grows while the peer takes data and stands still while it takes
//     nothing (a window probe delivers nothing), whatever the process writes meanwhile.
//   - read: how far the peer's reader has read: the bytes it acknowledged and the room it said it has beyond
//     them (the right edge of its receive window). What fills the peer's buffers moves the one as far as it
//     takes from the other, so it grows only as the reader reads (or its buffers grow), a slow link's bytes as
//     they come, a loopback reader's a receive window at a time.
// Both are 0 when the system does not tell them; fields an older system does not fill stay 0.
struct PeerProgress {
    quint64 took = 0;
    quint64 read = 0;

    // The figures for a connected TCP socket now.
    static PeerProgress of(int fd);
};

} // namespace devserver
