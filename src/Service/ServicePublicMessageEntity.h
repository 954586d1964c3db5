#pragma once
#include <QString>

// One public room message as the game-server link hands it on.
class ServicePublicMessageEntity {
public:
    // A new, empty entity.
    static ServicePublicMessageEntity instance() { return ServicePublicMessageEntity(); }

    QString senderId; // the sender's user name on the server (the id it logged into the zone with)
    QString message;  // the text: a chat record as JSON
    QString roomName;
};
