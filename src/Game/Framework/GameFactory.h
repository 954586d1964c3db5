#pragma once
#include "Game/Framework/GameManager.h"
#include "Game/Framework/GameTipHistory.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

class GameManager;
class GameView;
class ZVLiveItem;

// The five game ids the system knows: 1001 flop-card, 1002 roulette, 1003 bullfight, 1004 Texas and
// 1005 three-card.
bool isSupportedGameId(qint64 gameId);

// A live room's one entry into its game. The room sets the game id, the live item (or the anchor id) and
// the user's role, gives its closures and calls start(): the anchor's factory sends "startlive", a viewer's
// "playgame". Every "playgame" reply rebuilds the game: the old manager is cleaned up and a new one of the
// reply's game is built from the game-id table, resumes the round from the reply, and its view goes to the
// room. The factory also turns the end of the live, a refused "startlive" and the link's retry states into
// closure calls and banners, and every login that finishes while it lives (the link's own re-login after a
// loss too) sends the opening command again. A viewer's game is also asked for again when the link resumes
// after a short loss: what the server said meanwhile (and the answers to stakes sent just before) is lost,
// so the round is rebuilt from the server's state. Once the room's live has ended (setLiveEnded) the factory
// reopens nothing and shows no link banners; it still hears "endlive".
//
// While the room is open its game does not wait for the user: when the link's login fails (the server
// restarting, full, refusing the link) or the link is lost (other than to a login elsewhere or a ban), the
// factory logs in again every kLoginRetryMs until a login succeeds, and the game comes with it. A failed login
// shows the room's lost-link alert (as a loss does), once for each time the link goes down: after "取消" the
// attempts go on without it, after "重连" a further failure shows it again; a login that succeeds takes it
// away.
//
// The game-id table is open: each game registers its manager class under its id (registerGameManager);
// a supported id that no game has registered yet gets no manager and no view, as an unknown id does.
// Main thread only.
class GameFactory : public QObject {
    Q_OBJECT
public:
    using ManagerCreator = std::function<GameManager*(qint64 gameId, ZVLiveItem* anchorInfo, bool isAnchor)>;

    static inline const QString kReconnectingText = QStringLiteral("正在尝试重新连接...");
    static inline const QString kLoggingInText = QStringLiteral("正在登陆服务器...");
    static inline const QString kBannedText = QStringLiteral("你已被官方平台禁播，如有疑问请联系客服");
    static inline const QString kNoHelpText = QStringLiteral("未找到该游戏的帮助信息");
    // A round the user staked in settled while his link was down or he was away from the room: told when
    // the game is back ("last_result" of the reply), with his win or his loss.
    static inline const QString kSettledAwayTitle = QStringLiteral("您离开期间, 下注的一局已结算");
    static inline const QString kSettledAwayWinText = QStringLiteral("赢得 %1 金币");
    static inline const QString kSettledAwayLossText = QStringLiteral("未赢, 下注 %1 金币");
    static constexpr double kSettledAwaySeconds = 6;
    static constexpr double kBannerSeconds = 3;
    static constexpr qint64 kLoggingInBannerDelayMs = 1000;
    static constexpr qint64 kLoginRetryMs = 3000;

    // Prepares the link (a retry when it is neither logged in nor logging in), installs the retry action
    // on the link's manager and observes the link and the game's replies for as long as the factory lives.
    explicit GameFactory(QObject* parent = nullptr);
    ~GameFactory() override;

    // The game-id table. Only supported ids take a manager; a later registration replaces an earlier one.
    static bool registerGameManager(qint64 gameId, ManagerCreator creator);
    template <class T> static bool registerGameManager(qint64 gameId);
    static void unregisterGameManager(qint64 gameId);
    static bool isGameManagerRegistered(qint64 gameId);

    // Opens the game on the server, or waits for the link's login to finish.
    void start();
    // Tells the server that the user leaves ("endlive" or "quitgame"); nothing while not logged in.
    void quit();
    // Cleans up and drops the running manager; the room's record of tips shown starts afresh.
    void cleanGame();
    // Rebuilds the game from a "playgame" reply; the link's reconnecting and logging-in banners go. A round
    // the reply says the user staked in and did not hear the result of ("last_result") is told in a banner.
    void handlePlayGame(const QVariantMap& reply, quint64 gameId);
    // A new manager of the id's registered class (owned by the caller), or nullptr for an id without one.
    GameManager* gameManagerForGameId(qint64 gameId, ZVLiveItem* anchorInfo, bool isAnchor) const;
    // The rules of the game gameId, for the room's help pop-up.
    QString gameHelpInfo() const;

    quint64 gameId() const { return m_gameId; }
    void setGameId(quint64 gameId) { m_gameId = gameId; }
    ZVLiveItem* anchorInfo() const;
    void setAnchorInfo(ZVLiveItem* item);
    // The anchor record's member id of anchorInfo when set, else the value given to setAnchorId.
    quint64 anchorId() const;
    void setAnchorId(quint64 anchorId) { m_anchorId = anchorId; }
    bool isAnchor() const { return m_isAnchor; }
    void setIsAnchor(bool isAnchor) { m_isAnchor = isAnchor; }
    // The room's live is over (its finish view is up): start() sends nothing and the link's states show no
    // banner.
    bool liveEnded() const { return m_liveEnded; }
    void setLiveEnded(bool ended) { m_liveEnded = ended; }
    // The running game's manager (a child of the factory), or nullptr.
    GameManager* gameManager() const { return m_gameManager.data(); }
    // The tips the room's games have shown, which a rebuilt game does not show again in the same phase.
    GameTipHistory* tipHistory() const { return m_tipHistory; }

    // After each "playgame" reply: the game id and its new view (nullptr when no manager was built).
    std::function<void(quint64 gameId, GameView* gameView)> PlayGameCompletion;
    // On the server's "endlive": the live's duration in seconds and the ban reason (null when none).
    std::function<void(quint64 liveDuration, const QString& banReason)> GameOver;
    // The user declined to reconnect after the link was lost.
    std::function<void()> GameConnectionLost;
    // The server refused "startlive".
    std::function<void()> GameRemoteError;

private:
    void addObservers();
    void playGameNotification(const QVariant& object);
    void errorOrSuccessNotification(const QVariantMap& userInfo);
    void endLiveNotification(const QVariant& object);
    // The banner of a round settled while the user was away, when the reply carries one.
    static void tellSettledAway(const QVariantMap& reply);
    // Cleans up and drops the running manager, for the one the next reply builds.
    void dropGame();
    // A login of the link failed, or the link was lost: the next login in kLoginRetryMs, and a failed login
    // told on the room.
    void loginFailed();
    void linkLost(const QString& reason);
    void retryLater();

    quint64 m_gameId = 0;
    QPointer<ZVLiveItem> m_anchorInfo;
    quint64 m_anchorId = 0;
    bool m_isAnchor = false;
    bool m_liveEnded = false;
    QPointer<GameManager> m_gameManager;
    GameTipHistory* m_tipHistory = new GameTipHistory(this);
    // The game of the last reply: the tips of another game tell nothing of this one's.
    qint64 m_builtGameId = 0;
    // The next login attempt (a clock call), and whether the user answered "取消" since the link went down.
    int m_retryCall = 0;
    bool m_declined = false;
};

template <class T>
bool GameFactory::registerGameManager(qint64 gameId)
{
    return registerGameManager(gameId, [](qint64 id, ZVLiveItem* anchorInfo, bool isAnchor) -> GameManager* {
        return GameManager::create<T>(id, anchorInfo, isAnchor);
    });
}
