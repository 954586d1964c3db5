#pragma once
#include <QString>
#include <QStringList>

namespace sfs {

// Error codes that handshake, login and join replies carry in `ec` (with their parameters in `ep`), in
// the protocol's public numbering, and the messages they become. Only the codes that a handshake, a
// zone login or a room join can meet are named; any other code gets a generic message.
class ErrorCodes {
public:
    static constexpr int kApiObsolete = 0;       // ep: client version, required version
    static constexpr int kZoneUnknown = 1;       // ep: zone
    static constexpr int kUserNameUnknown = 2;   // ep: user name
    static constexpr int kWrongPassword = 3;     // ep: user name
    static constexpr int kUserBanned = 4;        // ep: user name
    static constexpr int kZoneFull = 5;          // ep: zone
    static constexpr int kAlreadyLoggedIn = 6;   // ep: user name, zone
    static constexpr int kServerFull = 7;        // ep: none
    static constexpr int kZoneInactive = 8;      // ep: zone
    static constexpr int kNameNotAllowed = 9;    // ep: user name, filtered name
    static constexpr int kGuestsRefused = 10;    // ep: zone
    static constexpr int kAddressBanned = 11;    // ep: address
    static constexpr int kAlreadyInRoom = 19;    // ep: user name
    static constexpr int kRoomFull = 20;         // ep: room
    static constexpr int kWrongRoomPassword = 21; // ep: room
    static constexpr int kRoomUnknown = 22;      // ep: none
    static constexpr int kRoomLocked = 23;       // ep: room
    static constexpr int kGeneric = 28;          // ep: the whole message

    // The message for a code and its parameters; unknown codes name the code and list the parameters.
    static QString message(int code, const QStringList& params);
};

} // namespace sfs
