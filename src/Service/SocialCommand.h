#pragma once
#include <QtGlobal>

class ServiceClient;

// The gift, report and ban commands of the room, sent through a link to the last room joined.
class SocialCommand {
public:
    // "sendgift" {gift_id INT, count INT, message UTF_STRING}: message is the JSON of a gift chat record
    // (chat_type "3") with the sender, the gift's id, name and icon from the configuration and a fresh
    // testUUID. Nothing for a count of 0 or less.
    static void sendGift(ServiceClient* client, int giftId, int count);
    // "reportuser" without parameters (the report names no user).
    static void reportUser(ServiceClient* client);
    // "banuser" {user_id LONG, relieve BOOL}; relieve true lifts the ban.
    static void banUser(ServiceClient* client, qint64 userId, bool relieve);
};
