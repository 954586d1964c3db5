/*
 * Builds each command's parameters and sends it with inRoom true, so it goes to the last room
 * joined; the link drops it unless connected.
 */
#include "Service/SocialCommand.h"

#include "App/Model/ZVGift.h"
#include "Service/ChatMessage.h"
#include "Service/ServiceClient.h"
#include "Utils/Tools.h"

#include <memory>

void SocialCommand::sendGift(ServiceClient* client, int giftId, int count)
{
    // A null client, or a count of 0 or less, sends nothing.
    if (!client || count <= 0)
        return;
    // The unique_ptr frees the record once its JSON has been taken at the end.
    std::unique_ptr<ChatMessage> record(ChatMessage::newMessage());
    // For an unknown gift id the record carries "0" and an empty name and icon, while params still
    // carry the giftId given.
    const ZVGift* gift = Tools::giftWithID(giftId);
    record->gift_id = QString::number(gift ? gift->gift_id : 0);
    record->gift_name = gift ? gift->gift_name : QString();
    record->gift_icon = gift ? gift->gift_icon : QString();
    record->chat_type = ChatMessage::kTypeGift;
    record->testUUID = Tools::getNewUUID();

    sfs::Object params;
    params.putInt("gift_id", giftId);
    params.putInt("count", count);
    params.putString("message", record->JSONString());
    client->sendExtensionRequest(QStringLiteral("sendgift"), params, true);
}

void SocialCommand::reportUser(ServiceClient* client)
{
    if (client)
        client->sendExtensionRequest(QStringLiteral("reportuser"), sfs::Object(), true);
}

void SocialCommand::banUser(ServiceClient* client, qint64 userId, bool relieve)
{
    if (!client)
        return;
    sfs::Object params;
    params.putLong("user_id", userId);
    params.putBool("relieve", relieve);
    client->sendExtensionRequest(QStringLiteral("banuser"), params, true);
}
