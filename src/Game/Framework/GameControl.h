#pragma once
#include "Game/Framework/GameBet.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

class GameConfig;
class ServiceClient;
namespace kit {
class Timer;
}

// Base of the round controllers. Sends the game commands through the shared link, runs the one-second
// countdown of a round phase, reads bet strings, and turns each round notification of the server into one
// hook call. The hooks are empty here: each game's controller fills them in and keeps its own round state.
//
// The notification subscriptions made at construction hold the controller weakly and last as long as it
// does; cleanup() stops the countdown, cancels the controller's delayed calls on kit::Clock and removes
// the observers that subclasses registered with the controller itself as their context. Main thread only.
class GameControl : public QObject {
    Q_OBJECT
    // Seconds left of the running countdown, 0 when none runs. The start and every tick tell its observers
    // (key path "timerDuration"); the stop stores 0 without telling them.
    Q_PROPERTY(double timerDuration READ timerDuration WRITE setTimerDuration NOTIFY timerDurationChanged)
public:
    explicit GameControl(qint64 gameId, QObject* parent = nullptr);
    ~GameControl() override;

    qint64 gameId() const { return m_gameId; }
    // The game's configuration, looked up at creation; nullptr when the configuration lists no such game.
    GameConfig* gameConfig() const;
    // The user is an anchor (the data centre's answer at creation; managers may set their own role).
    bool isHost() const { return m_isHost; }
    void setIsHost(bool isHost) { m_isHost = isHost; }
    // The anchor's member id; 0 until the owner sets it.
    qint64 anchorId() const { return m_anchorId; }
    void setAnchorId(qint64 anchorId) { m_anchorId = anchorId; }
    // The shared link, taken at creation (nullptr once it is purged).
    ServiceClient* serviceClient() const;
    // True at creation: an anchor's controller starts the next round by itself after a result.
    bool autoGame() const { return m_autoGame; }
    void setAutoGame(bool autoGame) { m_autoGame = autoGame; }

    // While it resumes a round from a "playgame" reply (GameManager::playGame): what it reports is the
    // state met, not a step of the round happening now.
    bool isResuming() const { return m_resuming; }
    void setResuming(bool resuming) { m_resuming = resuming; }

    double timerDuration() const { return m_timerDuration; }
    void setTimerDuration(double seconds);
    // The running countdown, or nullptr.
    kit::Timer* gameTimer() const { return m_gameTimer; }

    // Called when the server refuses "startgame".
    std::function<void()> StartGameFail;
    // Called as a countdown starts with its seconds, at every tick with the whole seconds left, and with 0
    // when it stops: a countdown of 3 s reports 3, 2, 1, 0 and 0 once more.
    std::function<void(qint64 secondsLeft)> UpdateTimer;

    // Ends the controller's activity; the owner calls it before releasing the controller.
    virtual void cleanup();

    // Starts a countdown of that many seconds and reports them; nothing for fewer than 1 or while one runs.
    virtual void startTimer(qint64 seconds);
    // Stops a running countdown and reports 0; nothing when none runs.
    virtual void stopTimer();

    // "3#100" -> index 3, 100 coins; nothing unless the text splits into exactly two parts at "#". Each part
    // is read leniently (leading number, 0 without digits).
    virtual std::optional<GameBet> parseBetString(const QString& text) const;
    // The bets of a ","-joined bet string in order, each also handed to `each`; pieces that are not bets
    // are skipped. Nothing for an empty text.
    virtual std::optional<QList<GameBet>> betMul(const QString& text,
                                                 const std::function<void(const GameBet&)>& each = {}) const;

    // One tick of the countdown.
    virtual void updateGameTimer();

    // Commands, through the link (nothing is sent while it is not connected).
    virtual void startLive();                           // "startlive", zone; nothing for a game id below 1
    virtual void startGame();                           // "startgame", room
    virtual void deal(int cardIndex, int position);     // "draw", room
    virtual void flop(int position, int degree);        // "flop", room
    virtual void playGame(qint64 anchorId);             // "playgame", zone
    virtual void bet(const QString& betString);         // "bet", room; nothing for an empty string
    virtual void clearBet();                            // "clearbet", room
    virtual void requestGameHistory();                  // "history", room

    // Hooks, one per round message, with the notification's object (which may be null). handlePlayGame
    // is called by the manager with the "playgame" reply.
    virtual void handlePlayGame(const QVariantMap& reply);
    virtual void handleStartGame(qint64 gameId);
    virtual void handleDraw(const QVariant& object);
    virtual void handleStartBet(const QVariant& object);
    virtual void handleBet(const QVariant& object);
    virtual void handleClearBet(const QVariant& object);
    virtual void handleEndBet(const QVariant& object);
    virtual void handleFlop(const QVariant& object);
    virtual void handleResult(const QVariant& object);
    virtual void handleHistory(const QVariant& object);

Q_SIGNALS:
    void timerDurationChanged();
    // A countdown started.
    void countdownStarted();
    // A running countdown ended: it ran out, or the next phase stopped it.
    void countdownEnded();

protected:
    // Subscribes to the round notifications (run once, at construction).
    void addObservers();

private:
    qint64 m_gameId = 0;
    QPointer<GameConfig> m_gameConfig;
    bool m_isHost = false;
    qint64 m_anchorId = 0;
    QPointer<ServiceClient> m_serviceClient;
    bool m_autoGame = true;
    bool m_resuming = false;
    double m_timerDuration = 0;
    kit::Timer* m_gameTimer = nullptr;
    // Context of the notification subscriptions: they end with the controller, not at cleanup().
    QObject* m_subscriptions = nullptr;
};
