/*
 * Turns a server error code and its parameters into a readable message. Each named code fills its
 * own template with the parameters by position, and every other code falls through to a message
 * that names the code.
 */
#include "sfs/ErrorCodes.h"

namespace sfs {

QString ErrorCodes::message(int code, const QStringList& params)
{
    // A missing parameter becomes an empty string, so a reply with too few parameters still yields
    // a message instead of reading past the list.
    auto param = [&](int i) { return i < params.size() ? params.at(i) : QString(); };
    switch (code) {
    case kApiObsolete: return QStringLiteral("Client version %1 is too old; the server needs %2").arg(param(0), param(1));
    case kZoneUnknown: return QStringLiteral("Zone %1 does not exist").arg(param(0));
    case kUserNameUnknown: return QStringLiteral("User name %1 is not recognised").arg(param(0));
    case kWrongPassword: return QStringLiteral("Wrong password for user %1").arg(param(0));
    case kUserBanned: return QStringLiteral("User %1 is banned").arg(param(0));
    case kZoneFull: return QStringLiteral("Zone %1 is full").arg(param(0));
    case kAlreadyLoggedIn: return QStringLiteral("User %1 is already logged in to zone %2").arg(param(0), param(1));
    case kServerFull: return QStringLiteral("The server is full");
    case kZoneInactive: return QStringLiteral("Zone %1 is not active").arg(param(0));
    case kNameNotAllowed: return QStringLiteral("User name %1 contains words that are not allowed (%2)").arg(param(0), param(1));
    case kGuestsRefused: return QStringLiteral("Zone %1 admits no guests").arg(param(0));
    case kAddressBanned: return QStringLiteral("Address %1 is banned").arg(param(0));
    case kAlreadyInRoom: return QStringLiteral("User %1 is already in the room").arg(param(0));
    case kRoomFull: return QStringLiteral("Room %1 is full").arg(param(0));
    case kWrongRoomPassword: return QStringLiteral("Wrong password for room %1").arg(param(0));
    case kRoomUnknown: return QStringLiteral("The room does not exist");
    case kRoomLocked: return QStringLiteral("Room %1 is locked").arg(param(0));
    // kGeneric passes its first parameter through as the whole message; with no parameters it
    // falls to the generic form below.
    case kGeneric:
        if (!params.isEmpty())
            return params.first();
        break;
    default: break;
    }
    // Reached for unknown codes and for a parameterless kGeneric. For example, code 42 with
    // parameters "a" and "b" gives "Server error 42: a, b".
    if (params.isEmpty())
        return QStringLiteral("Server error %1").arg(code);
    return QStringLiteral("Server error %1: %2").arg(code).arg(params.join(QStringLiteral(", ")));
}

} // namespace sfs
