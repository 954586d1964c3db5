#pragma once
#include "sfs/Object.h"
#include <QMetaType>

namespace sfs {

// One protocol message: the envelope's controller (c), action id (a) and parameters (p).
struct Message {
    // Controllers.
    static constexpr quint8 kSystemController = 0;
    static constexpr quint8 kExtensionController = 1;

    // Action ids of the system controller (requests and replies share the id).
    static constexpr qint16 kHandshake = 0;
    static constexpr qint16 kLogin = 1;
    static constexpr qint16 kLogout = 2;
    static constexpr qint16 kJoinRoom = 4;
    static constexpr qint16 kGenericMessage = 7;
    static constexpr qint16 kSetRoomVariables = 11;
    static constexpr qint16 kSetUserVariables = 12;
    static constexpr qint16 kLeaveRoom = 14;
    static constexpr qint16 kManualDisconnection = 26;
    // Events sent by the server.
    static constexpr qint16 kUserEnterRoom = 1000;
    static constexpr qint16 kUserCountChange = 1001;
    static constexpr qint16 kUserLost = 1002;
    static constexpr qint16 kRoomLost = 1003;
    static constexpr qint16 kUserExitRoom = 1004;
    static constexpr qint16 kClientDisconnection = 1005;
    static constexpr qint16 kReconnectionFailure = 1006;
    // Action id of extension requests (on the extension controller).
    static constexpr qint16 kCallExtension = 13;

    // Type of a generic message.
    static constexpr qint8 kPublicMessageType = 0;

    quint8 controller = kSystemController;
    qint16 action = 0;
    Object params;
};

} // namespace sfs

Q_DECLARE_METATYPE(sfs::Message)
