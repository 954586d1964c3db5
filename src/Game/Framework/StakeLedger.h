#pragma once
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <functional>

class GameControl;
class ServiceClient;
namespace kit {
class View;
}

// The user's stakes on their way to the game server. A game draws a stake (on its card, in its totals)
// as the "bet" leaves and hands the ledger the badge that shows it and a way to take it back. The server
// answers the user's "bet" commands in the order they were sent: the user's own "bet" echo when it takes a
// stake, an "error" reply for the command "bet" when it refuses one. Until its answer a stake is
// unconfirmed: its badge is drawn faint (kUnconfirmedAlpha). An echo confirms it (the badge is drawn in full
// once none of its stakes waits); a refused stake is taken back and the server's message shown. When a
// betting window closes on screen (its countdown runs out or stops) with stakes sent in it still
// unconfirmed a moment later (kAnswerGraceMs, the time an answer on its way takes), the player is told that
// the server has not confirmed them yet; the badges and the balance (the server's "updatechips") then follow
// the server's answer whenever it comes. A stake that cannot leave because the link is down, logging in or
// reconnecting is never drawn: `canSend` tells the user why.
class StakeLedger : public QObject {
    Q_OBJECT
public:
    static inline const QString kLinkDownText = QStringLiteral("游戏连接已断开, 下注未发出");
    static inline const QString kLinkConnectingText = QStringLiteral("正在连接游戏, 下注未发出");
    static inline const QString kLinkReconnectingText = QStringLiteral("正在重新连接游戏, 下注未发出");
    static inline const QString kUnconfirmedTitle = QStringLiteral("下注尚未确认");
    static inline const QString kUnconfirmedText = QStringLiteral("服务器尚未答复，答复后下注和金币将自动更新");
    static constexpr qreal kUnconfirmedAlpha = 0.45;
    static constexpr qint64 kAnswerGraceMs = 1500;

    explicit StakeLedger(QObject* parent = nullptr);

    // Whether a stake can leave on the link now; when not, the user is told the link's state.
    static bool canSend(const ServiceClient* link);
    // A stake that has just left, drawn on `badge` (faint until the server's answer); `takeBack` undoes what
    // the game drew for it, should the server refuse it.
    void sent(kit::View* badge, std::function<void()> takeBack);
    // A betting window closed on screen: the stakes sent before now that are still unconfirmed a moment
    // later are told to the player, once. A stake sent after the close and before the next window opens (the
    // countdown is at 0 while the server has not ended the window) is told the same way.
    void windowClosed();
    // A betting window opened on screen (its countdown started).
    void windowOpened() { m_closedOnScreen = false; }
    // Every start of the controller's countdown opens a window, every end closes it.
    void followCountdown(GameControl* control);
    // Stakes still waiting for the server's answer.
    int pending() const { return int(m_pending.size()); }
    // Whether the badge shows a stake that waits for the server's answer.
    bool isUnconfirmed(const kit::View* badge) const;
    // Forgets the stakes in flight (a new round, or a screen rebuilt from the server's state); their badges
    // are drawn in full.
    void clear();
    // The link was lost: the answers to the stakes in flight will never come, and whether the server took
    // them is unknown, so their badges stay faint until the game is rebuilt from the server's state (clear).
    void linkLost();

private:
    struct Stake {
        quint64 serial = 0;
        QPointer<kit::View> badge;
        std::function<void()> takeBack;
    };
    void accepted();
    void refused(const QString& message);
    // Draws the badge faint while one of its stakes waits, in full otherwise.
    void showState(kit::View* badge) const;

    QQueue<Stake> m_pending;
    // Badges of stakes sent on a link that was lost before their answer.
    QList<QPointer<kit::View>> m_unanswered;
    quint64 m_lastSerial = 0;
    // The newest stake of the last window closed and the check of it, while it waits; the newest stake the
    // player was told about.
    quint64 m_closedAt = 0;
    int m_closeCheck = 0;
    quint64 m_told = 0;
    // The last window shown closed and no other opened since.
    bool m_closedOnScreen = false;
};
