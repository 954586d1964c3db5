/*
 * Turns the server's round messages into round state and calls to the closures the header
 * declares. Each handler parses its payload, restarts the countdown with the configured length (or
 * a default when no config is loaded), updates the user's round stake and the phase flag, then
 * calls the matching completion if one is set. handlePlayGame restores a round joined midway by
 * sending its status through the same do* steps the live handlers use. A settlement schedules a
 * one-shot clearing on the shared clock, whose id is kept in m_clearing; a startgame that arrives
 * before it fires cancels it and clears at once.
 */
#include "Game/Bullfight/BullfightGameControl.h"

#include "App/Model/GameConfig.h"
#include "Game/Bullfight/BullfightGameStatus.h"
#include "Game/Framework/BetResult.h"
#include "Game/Framework/GameResult.h"
#include "Game/Framework/RoundRecord.h"
#include "Game/Framework/UserBet.h"
#include "Game/Framework/UserRank.h"
#include "Login/Model/LoginModel.h"
#include "Utils/SessionProvider.h"
#include "kit/Clock.h"
#include "kit/ModelMapping.h"

#include <QPointer>

namespace BullfightGameControlDetail {

// A payload value as an integer (numbers and numeric texts), or the fallback when it is missing.
qint64 integerOr(const QVariant& object, const QString& key, qint64 fallback)
{
    // A non-map object gives an empty map, so every key is missing and the fallback is returned.
    const QVariant value = object.toMap().value(key);
    // A key that is present but null counts as missing too.
    if (!value.isValid() || value.isNull())
        return fallback;
    // Texts go through leadingInteger; every other type uses QVariant's conversion, which gives 0
    // for a type it cannot convert.
    if (value.typeId() == QMetaType::QString)
        return kit::ModelMapping::leadingInteger(value.toString());
    return value.toLongLong();
}

} // namespace BullfightGameControlDetail

BullfightGameControl::BullfightGameControl(qint64 gameId, QObject* parent) : GameControl(gameId, parent) {}

QString BullfightGameControl::myUserId()
{
    // With no session this is a null QString. QString::number never yields an empty text, so
    // comparing a user id against it never matches.
    LoginModel* session = SessionProvider::session();
    return session ? session->ID : QString();
}

// The lambdas passed in capture nothing and so convert to this function pointer. A loaded config's
// value is returned as it is, even 0; the fallback applies only when there is no config.
qint64 BullfightGameControl::configTime(qint64 (*field)(const GameConfig*), qint64 fallback) const
{
    const GameConfig* config = gameConfig();
    return config ? field(config) : fallback;
}

// The rows are emptied before the report, so StartGameCompletion sees no cards and treats the
// round as one still to be dealt.
void BullfightGameControl::doStartGame(qint64 seconds)
{
    m_playerCards.clear();
    m_dealerCards.clear();
    beginRound(seconds);
}

void BullfightGameControl::beginRound(qint64 seconds)
{
    // Stopping first leaves a single countdown running.
    stopTimer();
    startTimer(seconds);
    m_myTotalBet = 0;
    // Every round opens in the first phase with no stake.
    m_isFirstBet = true;
    if (StartGameCompletion)
        StartGameCompletion();
}

void BullfightGameControl::handleStartGame(qint64)
{
    // A clearing is still pending from the last settlement. It is cancelled and the clearing is
    // run now with startNext false, so an auto-start anchor does not send another startGame for
    // the round that has already begun.
    if (m_clearing) {
        kit::Clock::shared().cancel(m_clearing);
        m_clearing = 0;
        clearResultHandler(false);
    }
    doStartGame(configTime([](const GameConfig* c) { return c->pre_time; }, kDefaultPreTime));
}

void BullfightGameControl::handleDraw(const QVariant& object)
{
    // A payload that is not a map is dropped; missing keys reach the listener as empty lists.
    if (object.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap payload = object.toMap();
    if (DrawCompletion)
        DrawCompletion(payload.value(QStringLiteral("banker_cards")).toList(),
                       payload.value(QStringLiteral("player_cards")).toList());
}

void BullfightGameControl::handleStartBet(const QVariant& object)
{
    // A missing bet_index counts as 1, the first phase.
    const qint64 index = BullfightGameControlDetail::integerOr(object, QStringLiteral("bet_index"), 1);
    // A live start always allows a raise; a resumed round passes !is_raised instead.
    doStartBet(index, configTime([](const GameConfig* c) { return c->bet_time; }, kDefaultBetTime), true);
}

void BullfightGameControl::doStartBet(qint64 betIndex, qint64 duration, bool canAddBet)
{
    stopTimer();
    startTimer(duration);
    if (!StartBetCompletion)
        return;
    // Only index 1 is the first phase; 2 or any other value counts as the raise phase.
    m_isFirstBet = betIndex == 1;
    StartBetCompletion(m_isFirstBet, canAddBet);
}

void BullfightGameControl::handleBet(const QVariant& object)
{
    // The parsed record is owned here and deleted on return. A payload that fails to parse gives
    // null and is ignored.
    std::unique_ptr<BetResult> bet(roundRecordFromObject<BetResult>(object));
    if (!bet)
        return;
    // Live bets are not added to the stake (needAdd is false); the user's own stake was already
    // counted by betOne when it was sent. A bet text that cannot be parsed is reported as an empty
    // list.
    const std::optional<QList<GameBet>> bets = doHandleBet(QString::number(bet->user_id), bet->user_bets, false);
    if (BetCompletion)
        BetCompletion(bets.value_or(QList<GameBet>()), false);
}

std::optional<QList<GameBet>> BullfightGameControl::doHandleBet(const QString& userId, const QString& bet, bool needAdd)
{
    // A null text, as from a missing field, gives nullopt. An empty text that is not null still
    // goes to betMul.
    if (userId.isNull() || bet.isNull())
        return std::nullopt;
    const QString me = myUserId();
    std::optional<QList<GameBet>> bets = betMul(bet);
    if (!bets)
        return std::nullopt;
    for (GameBet& one : *bets) {
        one.userId = userId;
        // Only a signed-in user's own bets count, and a negative value counts as 0: bets of 100
        // and -5 add 100.
        if (needAdd && !me.isEmpty() && userId == me)
            m_myTotalBet += quint64(qMax<qint64>(one.betValue, 0));
    }
    return bets;
}

// Null entries and users whose bets give nullopt add nothing. The listener is called with isResume
// true even when the list is empty.
void BullfightGameControl::resumeBet(const QList<UserBet*>& betInfo)
{
    QList<GameBet> all;
    for (UserBet* user : betInfo) {
        if (!user)
            continue;
        if (const auto bets = doHandleBet(QString::number(user->user_id), user->user_bets, true))
            all.append(*bets);
    }
    if (BetCompletion)
        BetCompletion(all, true);
}

void BullfightGameControl::handleClearBet(const QVariant& object)
{
    std::unique_ptr<BetResult> cleared(roundRecordFromObject<BetResult>(object));
    // The listener gets the record, or null if the payload did not parse. The record is deleted
    // when this method returns.
    if (cleared && QString::number(cleared->user_id) == myUserId())
        m_myTotalBet = 0;
    if (ClearBetCompletion)
        ClearBetCompletion(cleared.get());
}

void BullfightGameControl::handleEndBet(const QVariant& object)
{
    if (object.typeId() != QMetaType::QVariantMap)
        return;
    const qint64 index = BullfightGameControlDetail::integerOr(object, QStringLiteral("bet_index"), 1);
    // The result is stored before doEndBet so that result() already holds it when EndBetCompletion
    // runs.
    m_result = object.toMap().value(QStringLiteral("result")).toList();
    doEndBet(index, configTime([](const GameConfig* c) { return c->post_time; }, kDefaultPostTime), m_result, false);
}

void BullfightGameControl::doEndBet(qint64 betIndex, qint64 duration, const QVariantList& result, bool openCard)
{
    stopTimer();
    startTimer(duration);
    m_isFirstBet = betIndex == 1;
    if (EndBetCompletion)
        EndBetCompletion(m_isFirstBet, result, openCard);
}

void BullfightGameControl::handleFlop(const QVariant& object)
{
    if (object.typeId() != QMetaType::QVariantMap)
        return;
    // Position 0, which is also the value when the key is missing, is the banker's card; any other
    // value is the player's. The manager sends 0 for the banker and 1 for the player.
    const qint64 position = BullfightGameControlDetail::integerOr(object, QStringLiteral("card_position"), 0);
    if (FlopCompletion)
        FlopCompletion(position == 0);
}

void BullfightGameControl::handleResult(const QVariant& object)
{
    // The listener may receive null. The clearing is scheduled either way, and the record is
    // deleted on return, so listeners must not keep the pointer.
    std::unique_ptr<GameResult> result(roundRecordFromObject<GameResult>(object));
    doResult(result.get());
}

void BullfightGameControl::doResult(GameResult* result, qint64 seconds)
{
    stopTimer();
    if (GameResultCompletion)
        GameResultCompletion(result);
    // The live path passes the default 0 and so waits interval_time, which is 10 seconds without a
    // config. A resumed settlement passes its left_time.
    if (seconds <= 0)
        seconds = configTime([](const GameConfig* c) { return c->interval_time; }, kDefaultIntervalTime);
    // Any clearing already pending is dropped, so only one can fire.
    kit::Clock::shared().cancel(m_clearing);
    QPointer<BullfightGameControl> self(this);
    // The delay is in milliseconds: 10 seconds becomes 10000. The QPointer stops a clearing from
    // running after the control is gone.
    m_clearing = kit::Clock::shared().afterDelay(this, seconds * 1000, [self] {
        if (!self)
            return;
        // The id is zeroed first, so a later startgame does not try to cancel a timer that has
        // already fired.
        self->m_clearing = 0;
        self->clearResultHandler();
    });
}

void BullfightGameControl::clearResultHandler(bool startNext)
{
    if (ClearResultCompletion)
        ClearResultCompletion();
    // The clearing that handleStartGame forces passes false here, so no second round is started.
    if (startNext && autoGame() && isHost())
        startGame();
    // The stake is reset after the listener runs, so ClearResultCompletion still sees the last
    // round's stake.
    m_myTotalBet = 0;
    m_isFirstBet = true;
}

void BullfightGameControl::betOne(quint64 amount)
{
    // The stake is counted before the request goes out. A refused bet is taken off again with
    // takeBackOne.
    m_myTotalBet += amount;
    bet(QStringLiteral("1#%1").arg(amount));
}

void BullfightGameControl::takeBackOne(quint64 amount)
{
    // The subtraction stops at zero: with a stake of 300, taking back 100 leaves 200, while taking
    // back 300 or 500 leaves 0.
    m_myTotalBet = amount < m_myTotalBet ? m_myTotalBet - amount : 0;
}

void BullfightGameControl::handlePlayGame(const QVariantMap& reply)
{
    std::unique_ptr<BullfightGameStatus> status(roundRecordFromObject<BullfightGameStatus>(reply));
    if (!status)
        return;
    // The cards and result are overwritten on every reply, including NoRound, and may be empty.
    m_playerCards = status->player_cards;
    m_dealerCards = status->banker_cards;
    m_result = status->result;
    switch (status->status) {
    case GameStatus::NoRound:
        if (WaitGameStartCompletion)
            WaitGameStartCompletion();
        break;
    case GameStatus::Started:
        // The cards of a round joined after its deal stay.
        beginRound(status->left_time);
        break;
    case GameStatus::Betting:
        // The bets are reported before the phase, so the stake is restored before
        // StartBetCompletion runs.
        resumeBet(status->bet_info);
        // A user who has already raised in this round cannot raise again.
        doStartBet(status->bet_index, status->left_time, !status->is_raised);
        break;
    case GameStatus::Revealing:
        resumeBet(status->bet_info);
        // openCard tells the listener the round is being met again, so the card that was turned at
        // this phase's end already lies face up.
        doEndBet(status->bet_index, status->left_time, status->result, true);
        break;
    case GameStatus::Settled: {
        // The ranks move into the local record. Reparented onto it, they are destroyed with it
        // when this case ends, and the status's list no longer holds them.
        GameResult settled;
        settled.leaderboard_list = status->leaderboard_list;
        for (UserRank* rank : settled.leaderboard_list)
            rank->setParent(&settled);
        status->leaderboard_list.clear();
        // The user's own outcome, as the round's "result" told it (a user back after a lost link), and his
        // stake in the round, which makes a loss his.
        m_myTotalBet = 0;
        // The stake is rebuilt from bet_info, with negative values counted as 0: bets of 200 and
        // 300 give 500. Bets that cannot be parsed add nothing.
        for (UserBet* user : status->bet_info) {
            if (!user || QString::number(user->user_id) != myUserId())
                continue;
            for (const GameBet& bet : betMul(user->user_bets).value_or(QList<GameBet>()))
                m_myTotalBet += quint64(qMax<qint64>(0, bet.betValue));
        }
        // These fields are read from the raw reply, not from the status; missing keys give 0 or an
        // empty list.
        settled.win_count = reply.value(QStringLiteral("win_count")).toLongLong();
        settled.win_chips = reply.value(QStringLiteral("win_chips")).toLongLong();
        settled.gift_ids = reply.value(QStringLiteral("gift_ids")).toList();
        // A left_time of 0 or less falls back to the configured interval.
        doResult(&settled, status->left_time);
        break;
    }
    // Any other status is ignored, though the cards and result above have already been stored.
    default:
        break;
    }
}
