#include "sfs/ErrorCodes.h"

namespace sfs {

QString ErrorCodes::message(int code, const QStringList& params)
{
    auto param = [&](int i) { return i < params.size() ? params.at(i) : QString(); };
    switch (code) {
    case kHandshakeInvalid: return QStringLiteral("Handshake refused: %1").arg(param(0));
    case kZoneUnknown: return QStringLiteral("Zone %1 does not exist").arg(param(0));
    case kLoginRefused: return QStringLiteral("Login refused for user %1: %2").arg(param(0), param(1));
    case kAlreadyLoggedIn: return QStringLiteral("User %1 is already logged in").arg(param(0));
    case kRoomUnknown: return QStringLiteral("Room %1 does not exist").arg(param(0));
    case kRoomFull: return QStringLiteral("Room %1 is full").arg(param(0));
    case kAlreadyInRoom: return QStringLiteral("Already in room %1").arg(param(0));
    case kNotLoggedIn: return QStringLiteral("Not logged in");
    default: break;
    }
    if (params.isEmpty())
        return QStringLiteral("Server error %1").arg(code);
    return QStringLiteral("Server error %1: %2").arg(code).arg(params.join(QStringLiteral(", ")));
}

} // namespace sfs
