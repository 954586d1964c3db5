/*
 * Holds what every game's round controller shares. At construction it reads the user's role, the
 * game's configuration and the shared link, then turns the link's round notifications into calls
 * of the virtual hooks. The countdown is a repeating one-second kit::Timer: startTimer() opens it,
 * updateGameTimer() counts timerDuration down and reports through UpdateTimer, and stopTimer()
 * ends it and emits countdownEnded. Commands go straight to GameCommand on the stored link. Bet
 * strings are parsed locally, with no state.
 */
#include "Game/Framework/GameControl.h"

#include "App/Model/ConfigModel.h"
#include "Service/GameCommand.h"
#include "Service/LogUtil.h"
#include "Service/ServiceClient.h"
#include "Utils/SessionProvider.h"
#include "kit/Clock.h"
#include "kit/ModelMapping.h"
#include "kit/NotificationCenter.h"
#include "kit/Timer.h"

#include <cmath>

// The role, configuration and link are read once here; later changes to them are not seen unless
// the setters are called.
GameControl::GameControl(qint64 gameId, QObject* parent)
    : QObject(parent)
    , m_gameId(gameId)
    , m_subscriptions(new QObject(this))
{
    const SessionProvider* store = SessionProvider::current();
    m_isHost = store && store->isHost();
    const ConfigModel* config = SessionProvider::configuration();
    m_gameConfig = config ? config->gameConfigForId(gameId) : nullptr;
    m_serviceClient = ServiceClient::sharedInstance();
    addObservers();
}

GameControl::~GameControl() = default;

GameConfig* GameControl::gameConfig() const
{
    return m_gameConfig;
}

ServiceClient* GameControl::serviceClient() const
{
    return m_serviceClient;
}

void GameControl::addObservers()
{
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    QPointer<GameControl> self(this);
    // Subscribes one command name to one hook and passes the notification's object unchanged.
    auto observe = [&](const QString& command, void (GameControl::*hook)(const QVariant&)) {
        center.addObserver(m_subscriptions, LogUtil::serviceNotificationNameForCommand(command),
                           [self, hook](const kit::Notification& n) {
                               if (self)
                                   (self->*hook)(n.object);
                           });
    };
    // "startgame" passes its object as a number; a missing or non-numeric object gives 0.
    center.addObserver(m_subscriptions, LogUtil::serviceNotificationNameForCommand(QStringLiteral("startgame")),
                       [self](const kit::Notification& n) {
                           if (self)
                               self->handleStartGame(n.object.toLongLong());
                       });
    // Only refusals that carry a message and concern "startgame" reach StartGameFail.
    center.addObserver(m_subscriptions, ServiceErrorOrSuccessResponseNotification, [self](const kit::Notification& n) {
        if (!self || !n.userInfo.contains(ServiceErrorOrSuccessResponseMessageKey))
            return;
        if (n.userInfo.value(ServiceErrorOrSuccessResponseCommandKey).toString() != QLatin1String("startgame"))
            return;
        if (self->StartGameFail) {
            // Calls a copy, so the callback may reassign or clear StartGameFail while it runs.
            auto fail = self->StartGameFail;
            fail();
        }
    });
    observe(QStringLiteral("draw"), &GameControl::handleDraw);
    observe(QStringLiteral("startbet"), &GameControl::handleStartBet);
    observe(QStringLiteral("bet"), &GameControl::handleBet);
    observe(QStringLiteral("clearbet"), &GameControl::handleClearBet);
    observe(QStringLiteral("endbet"), &GameControl::handleEndBet);
    observe(QStringLiteral("flop"), &GameControl::handleFlop);
    observe(QStringLiteral("result"), &GameControl::handleResult);
    observe(QStringLiteral("history"), &GameControl::handleHistory);
}

// kit::Clock calls and observers registered with this controller as context end here. The round
// subscriptions made in the constructor stay until destruction.
void GameControl::cleanup()
{
    stopTimer();
    kit::Clock::shared().cancelAll(this);
    kit::NotificationCenter::defaultCenter().removeObserver(this);
}

void GameControl::setTimerDuration(double seconds)
{
    m_timerDuration = seconds;
    Q_EMIT timerDurationChanged();
}

// ---- countdown --------------------------------------------------------------------------------------

void GameControl::startTimer(qint64 seconds)
{
    // A second start while a countdown runs changes nothing; stopTimer() must come first.
    if (seconds < 1 || m_gameTimer)
        return;
    // The timer's context is the controller, and the tick repeats every 1000 ms until stopTimer().
    m_gameTimer = kit::Timer::scheduled(this, 1000, true, [this] { updateGameTimer(); });
    // The window's whole time shows as it opens, not what the last stop left (0) until the first tick.
    setTimerDuration(double(seconds));
    if (UpdateTimer) {
        auto update = UpdateTimer;
        update(seconds);
    }
    Q_EMIT countdownStarted();
}

void GameControl::updateGameTimer()
{
    // Goes through the setter, so each tick notifies timerDuration observers.
    setTimerDuration(m_timerDuration - 1);
    if (UpdateTimer) {
        auto update = UpdateTimer;
        // Whole seconds left, rounded toward zero. A countdown set by hand to 2.5 ticks to 1.5 and
        // reports 1.
        update(qint64(std::trunc(m_timerDuration)));
    }
    // At zero the countdown ends at once. A 3-second countdown reports 3 at its start, then 2, 1
    // and 0 at the ticks, and 0 once more from stopTimer().
    if (m_timerDuration <= 0)
        stopTimer();
}

void GameControl::stopTimer()
{
    if (!m_gameTimer)
        return;
    // stopTimer() can run inside the timer's own tick, through updateGameTimer(). The timer is
    // therefore invalidated now and deleted later, not destroyed within its own callback.
    m_gameTimer->invalidate();
    m_gameTimer->deleteLater();
    m_gameTimer = nullptr;
    // Stored without the setter, so observers of timerDuration get no notification for the stop.
    m_timerDuration = 0;
    // The UpdateTimer callback may destroy the controller; countdownEnded is emitted only if it
    // still exists.
    QPointer<GameControl> self(this);
    if (UpdateTimer) {
        auto update = UpdateTimer;
        update(0);
    }
    if (self)
        Q_EMIT countdownEnded();
}

// ---- bet strings ------------------------------------------------------------------------------------

std::optional<GameBet> GameControl::parseBetString(const QString& text) const
{
    // A null text gives nothing. An empty text splits into one part and gives nothing as well.
    if (text.isNull())
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char('#'));
    // "1#2#3" gives nothing; "#5" gives index 0 and value 5, since an empty part reads as 0.
    if (parts.size() != 2)
        return std::nullopt;
    GameBet bet;
    bet.betIndex = kit::ModelMapping::leadingInteger(parts[0]);
    bet.betValue = kit::ModelMapping::leadingInteger(parts[1]);
    return bet;
}

std::optional<QList<GameBet>> GameControl::betMul(const QString& text,
                                                  const std::function<void(const GameBet&)>& each) const
{
    // Only an empty text gives nothing. "," gives an empty list, because both of its empty pieces
    // are skipped.
    if (text.isEmpty())
        return std::nullopt;
    QList<GameBet> bets;
    // "1#10,x,2#20" yields the two bets in order and calls each once per bet; "x" is skipped.
    for (const QString& piece : text.split(QLatin1Char(','))) {
        const std::optional<GameBet> bet = parseBetString(piece);
        if (!bet)
            continue;
        if (each)
            each(*bet);
        bets.append(*bet);
    }
    return bets;
}

// ---- commands ---------------------------------------------------------------------------------------

void GameControl::startLive()
{
    // A game id below 1 sends no "startlive".
    if (m_gameId < 1)
        return;
    GameCommand::startLive(m_serviceClient, m_gameId);
}

void GameControl::startGame()
{
    GameCommand::startGame(m_serviceClient);
}

void GameControl::deal(int cardIndex, int position)
{
    GameCommand::drawCard(m_serviceClient, cardIndex, position);
}

void GameControl::flop(int position, int degree)
{
    // GameCommand::flop takes the degree before the position.
    GameCommand::flop(m_serviceClient, degree, position);
}

void GameControl::playGame(qint64 anchorId)
{
    GameCommand::playGame(m_serviceClient, anchorId);
}

void GameControl::bet(const QString& betString)
{
    GameCommand::bet(m_serviceClient, betString);
}

void GameControl::clearBet()
{
    GameCommand::clearBet(m_serviceClient);
}

void GameControl::requestGameHistory()
{
    GameCommand::requestGameHistory(m_serviceClient);
}

// ---- hooks (empty here) -----------------------------------------------------------------------------

void GameControl::handlePlayGame(const QVariantMap&) {}
// Intentionally empty; each game's controller overrides the hooks it needs.
void GameControl::handleStartGame(qint64) {}
void GameControl::handleDraw(const QVariant&) {}
void GameControl::handleStartBet(const QVariant&) {}
void GameControl::handleBet(const QVariant&) {}
void GameControl::handleClearBet(const QVariant&) {}
void GameControl::handleEndBet(const QVariant&) {}
void GameControl::handleFlop(const QVariant&) {}
void GameControl::handleResult(const QVariant&) {}
void GameControl::handleHistory(const QVariant&) {}
