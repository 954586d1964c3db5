#pragma once
#include "sfs/Client.h"
#include <QJsonObject>
#include <QObject>
#include <QString>

namespace devserver {

// One bot viewer of the live world: a user of the world with a session, on the game server over its own
// connection like any application. It enters an anchor's room with "playgame", says hello with the
// entered-the-room chat record, chats with text records, bets with "bet" and sends gifts with "sendgift",
// and leaves with "quitgame". What it does when is the live world's choice (LiveWorld); the bot only
// keeps its counters.
class WorldBot : public QObject {
    Q_OBJECT
public:
    struct Identity {
        QString id;
        QString token;      // the session token of the world
        QString nickname;
        QString gender;
        QString avatar;
        int level = 1;
    };

    explicit WorldBot(const Identity& identity, QObject* parent = nullptr);

    // Connects and logs into the zone; ready() follows the server's "serverready".
    void connectTo(const QString& host, int port, const QString& zone);
    void disconnectFromServer();
    bool isReady() const { return m_ready; }
    bool isConnecting() const { return m_connecting; }

    const Identity& identity() const { return m_identity; }
    QString id() const { return m_identity.id; }
    // The anchor whose room the bot is in or entering; empty when in none.
    QString anchor() const { return m_anchor; }
    bool isInRoom() const { return m_inRoom; }

    void enter(const QString& anchorId);
    void leave();
    void say(const QString& text);
    void bet(int index, qint64 coins);
    void sendGift(int giftId, const QString& giftName, const QString& giftIcon);

    // The live world's counters, in world seconds.
    int chatIn = 0;     // until the next chat line
    int stayIn = 0;     // until the bot leaves its room
    int awayIn = 0;     // until the bot enters a room again
    int retryIn = 0;    // until a lost connection is tried again

Q_SIGNALS:
    void ready();
    void entered(const QString& anchorId);
    void lost();

private:
    // A chat record of this bot (the room's chat JSON), of one type.
    QJsonObject chatRecord(const QString& type, const QString& message) const;
    bool sendToRoom(const QString& command, const sfs::Object& params);

    Identity m_identity;
    sfs::Client m_client;
    QString m_zone;
    QString m_anchor;
    bool m_inRoom = false;
    bool m_ready = false;
    bool m_connecting = false;
};

} // namespace devserver
