#pragma once
#include <QtGlobal>

namespace devserver {

// How far a TCP peer has taken what it was sent, as the system counts it: the bytes it acknowledged in order and
// the segments it told were delivered, a selective acknowledgement's among them (so a peer that takes data past a
// lost segment, whose resend waits behind a slow link's queue, counts as taking). The figure grows while the
// peer takes data and stands still while it takes nothing (a window probe delivers nothing), whatever the
// process writes meanwhile.
class PeerProgress {
public:
    // The figure for a connected TCP socket now; 0 when the system does not tell it.
    static quint64 of(int fd);
    // The room the peer last said it has for more (its receive window): what it may take before its reader
    // reads a byte; 0 when the system does not tell it.
    static quint64 windowOf(int fd);
};

} // namespace devserver
