#pragma once
#include <QObject>
#include <QQueue>
#include <QString>
#include <functional>

class ServiceClient;

// The user's stakes on their way to the game server. A game draws a stake (on its card, in its totals)
// as the "bet" leaves and hands the ledger a way to take it back. The server answers the user's "bet"
// commands in the order they were sent: the user's own "bet" echo when it takes a stake, an "error"
// reply for the command "bet" when it refuses one. A refused stake is taken back and the server's message
// shown. A stake that cannot leave because the link is down, logging in or reconnecting is never drawn:
// `canSend` tells the user why.
class StakeLedger : public QObject {
    Q_OBJECT
public:
    static inline const QString kLinkDownText = QStringLiteral("游戏连接已断开, 下注未发出");
    static inline const QString kLinkConnectingText = QStringLiteral("正在连接游戏, 下注未发出");
    static inline const QString kLinkReconnectingText = QStringLiteral("正在重新连接游戏, 下注未发出");

    explicit StakeLedger(QObject* parent = nullptr);

    // Whether a stake can leave on the link now; when not, the user is told the link's state.
    static bool canSend(const ServiceClient* link);
    // A stake that has just left; `takeBack` undoes what the game drew for it, should the server refuse it.
    void sent(std::function<void()> takeBack);
    // Stakes still waiting for the server's answer.
    int pending() const { return int(m_pending.size()); }
    // Forgets the stakes in flight (a new round, or a screen rebuilt from the server's state).
    void clear() { m_pending.clear(); }

private:
    void accepted();
    void refused(const QString& message);

    QQueue<std::function<void()>> m_pending;
};
