/*
 * Runs one bot's own game-server connection. connectTo opens it, the connected handler logs in
 * with the bot's session token, and the bot counts as ready only once the server's "serverready"
 * extension response arrives. enter() records the anchor and asks for "playgame"; the roomJoined
 * handler then accepts only the room named "live_" plus that anchor, marks the bot as in the room
 * and sends the entering chat record. m_ready, m_connecting, m_inRoom and m_anchor are reset
 * together on disconnect or connection loss.
 */
#include "devserver/WorldBot.h"

#include <QJsonDocument>
#include <QUuid>

namespace devserver {

namespace WorldBotDetail {

// The prefix of live rooms' names; roomJoined strips it to get the anchor id, so "live_42" gives
// "42".
const QString kLivePrefix = QStringLiteral("live_");

// The JSON is written without whitespace because it travels as text, in a public message or in a
// gift's "message" field.
QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace WorldBotDetail

WorldBot::WorldBot(const Identity& identity, QObject* parent) : QObject(parent), m_identity(identity)
{
    connect(&m_client, &sfs::Client::connected, this, [this](bool success, const QString&) {
        // m_ready was never set here, so clearing m_connecting is enough to leave the bot idle.
        if (!success) {
            m_connecting = false;
            Q_EMIT lost();
            return;
        }
        sfs::Object params;
        params.putString("user_token", m_identity.token);
        // The device id comes from the bot's id, so id "7" gives "bot-7".
        params.putString("device_id", QStringLiteral("bot-") + m_identity.id);
        m_client.login(m_zone, m_identity.id, QString(), params);
    });
    connect(&m_client, &sfs::Client::loginFailed, this, [this](const QString&, int) {
        // m_connecting is cleared before disconnecting, so a connectionLost that may follow finds
        // neither flag set and emits no lost().
        m_connecting = false;
        m_client.disconnectFromServer();
    });
    connect(&m_client, &sfs::Client::connectionLost, this, [this](const QString&) {
        // lost() is emitted only when the bot was ready or connecting, so a loss after
        // disconnectFromServer, which clears both flags, stays silent.
        const bool was = m_ready || m_connecting;
        m_ready = m_connecting = m_inRoom = false;
        m_anchor.clear();
        if (was)
            Q_EMIT lost();
    });
    connect(&m_client, &sfs::Client::extensionResponse, this, [this](const QString& command, const sfs::Object&, int) {
        // Only the first "serverready" makes the bot ready; repeats while it is ready are ignored.
        if (command == QLatin1String("serverready") && !m_ready) {
            m_ready = true;
            m_connecting = false;
            Q_EMIT ready();
        }
    });
    connect(&m_client, &sfs::Client::roomJoined, this, [this](const sfs::Room& room) {
        const QString anchor = room.name().mid(WorldBotDetail::kLivePrefix.size());
        // A room without the prefix, or one for another anchor (for example a join arriving after
        // the bot was sent elsewhere), is ignored.
        if (!room.name().startsWith(WorldBotDetail::kLivePrefix) || anchor != m_anchor)
            return;
        m_inRoom = true;
        // As the application does once the server has put it into the room.
        m_client.sendPublicMessage(WorldBotDetail::compact(chatRecord(QStringLiteral("2"), QStringLiteral("进入了游戏间"))),
                                   room.id());
        Q_EMIT entered(anchor);
    });
}

void WorldBot::connectTo(const QString& host, int port, const QString& zone)
{
    // Calls while ready or connecting are ignored; m_connecting takes connectToServer's result, so
    // a start that fails at once leaves the bot idle.
    if (m_ready || m_connecting)
        return;
    m_zone = zone;
    m_connecting = m_client.connectToServer(host, port);
}

void WorldBot::disconnectFromServer()
{
    m_ready = m_connecting = m_inRoom = false;
    m_anchor.clear();
    m_client.disconnectFromServer();
}

void WorldBot::enter(const QString& anchorId)
{
    if (!m_ready)
        return;
    // The anchor is set before the request so roomJoined can match it; m_inRoom stays false until
    // that join is confirmed.
    m_anchor = anchorId;
    m_inRoom = false;
    sfs::Object params;
    // The anchor id is sent as a number; an id that is not numeric gives 0.
    params.putLong("user_id", anchorId.toLongLong());
    m_client.sendExtensionRequest(QStringLiteral("playgame"), params, -1);
}

void WorldBot::leave()
{
    if (m_anchor.isEmpty())
        return;
    // "quitgame" reaches the server only while the bot is in the room (sendToRoom checks), but the
    // anchor is cleared either way, so a join still pending is ignored when it arrives.
    sendToRoom(QStringLiteral("quitgame"), sfs::Object());
    m_anchor.clear();
    m_inRoom = false;
}

void WorldBot::say(const QString& text)
{
    if (m_inRoom && !text.isEmpty())
        m_client.sendPublicMessage(WorldBotDetail::compact(chatRecord(QStringLiteral("1"), text)),
                                   m_client.lastJoinedRoomId());
}

void WorldBot::bet(int index, qint64 coins)
{
    sfs::Object params;
    // A bet is sent as "index#coins", so index 2 with 100 coins gives "2#100".
    params.putString("user_bets", QStringLiteral("%1#%2").arg(index).arg(coins));
    sendToRoom(QStringLiteral("bet"), params);
}

void WorldBot::sendGift(int giftId, const QString& giftName, const QString& giftIcon)
{
    // A gift record is type "3" with no chat_msg; the gift fields overwrite the empty ones
    // chatRecord puts in, and each gift gets a fresh upper-case UUID.
    QJsonObject record = chatRecord(QStringLiteral("3"), QString());
    record.insert(QStringLiteral("gift_id"), QString::number(giftId));
    record.insert(QStringLiteral("gift_name"), giftName);
    record.insert(QStringLiteral("gift_icon"), giftIcon);
    record.insert(QStringLiteral("testUUID"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    sfs::Object params;
    params.putInt("gift_id", giftId);
    params.putInt("count", 1);
    params.putString("message", WorldBotDetail::compact(record));
    sendToRoom(QStringLiteral("sendgift"), params);
}

bool WorldBot::sendToRoom(const QString& command, const sfs::Object& params)
{
    // Nothing is sent before the join is confirmed; the result is false then.
    if (!m_inRoom)
        return false;
    return m_client.sendExtensionRequest(command, params, m_client.lastJoinedRoomId());
}

QJsonObject WorldBot::chatRecord(const QString& type, const QString& message) const
{
    QJsonObject o{
        {QStringLiteral("chat_name"), m_identity.nickname},
        {QStringLiteral("chat_id"), m_identity.id},
        {QStringLiteral("chat_level"), QString::number(m_identity.level)},
        {QStringLiteral("chat_touxiang"), m_identity.avatar},
        {QStringLiteral("chat_sex"), m_identity.gender},
        {QStringLiteral("count"), 0},
        {QStringLiteral("gift_id"), QString()},
        {QStringLiteral("gift_name"), QString()},
        {QStringLiteral("gift_icon"), QString()},
        {QStringLiteral("chat_type"), type},
    };
    // chat_msg is present only with text, so gift records leave it out.
    if (!message.isEmpty())
        o.insert(QStringLiteral("chat_msg"), message);
    return o;
}

} // namespace devserver
