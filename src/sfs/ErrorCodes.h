#pragma once
#include <QString>
#include <QStringList>

namespace sfs {

// Error codes that handshake, login and join replies carry in `ec` (with their parameters in `ep`),
// and the messages they become.
class ErrorCodes {
public:
    static constexpr int kHandshakeInvalid = 1;   // ep: reason
    static constexpr int kZoneUnknown = 2;        // ep: zone
    static constexpr int kLoginRefused = 3;       // ep: user name, reason
    static constexpr int kAlreadyLoggedIn = 4;    // ep: user name
    static constexpr int kRoomUnknown = 5;        // ep: room name
    static constexpr int kRoomFull = 6;           // ep: room name
    static constexpr int kAlreadyInRoom = 7;      // ep: room name
    static constexpr int kNotLoggedIn = 8;        // ep: none

    // The message for a code and its parameters; unknown codes name the code and list the parameters.
    static QString message(int code, const QStringList& params);
};

} // namespace sfs
