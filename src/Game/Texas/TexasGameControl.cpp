/*
 * Turns the server's round messages into controller state and closure calls. Each handle method
 * reads its payload, updates the dealt cards, hand types, bet round or stakes, restarts the
 * countdown where the step has one, and calls the matching Completion closure. handlePlayGame
 * rebuilds the same state from a resume reply and replays the step the round is in. The signed-in
 * user's stakes are counted in m_myTotalBet, with m_firstBet for bet round 1 and m_firstAddBet for
 * the raise of round 2. settle keeps the result and schedules clearResultHandler under the clock
 * id m_clearing, which a new start cancels.
 */
#include "Game/Texas/TexasGameControl.h"

#include "App/Model/ConfigModel.h"
#include "Game/Framework/BetResult.h"
#include "Game/Framework/GameResult.h"
#include "Game/Framework/RoundRecord.h"
#include "Game/Framework/UserBet.h"
#include "Game/Framework/UserRank.h"
#include "Game/Texas/TexasGameStatus.h"
#include "Login/Model/LoginModel.h"
#include "Utils/SessionProvider.h"
#include "kit/Clock.h"

#include <memory>

namespace TexasGameControlDetail {

// A payload value read as an unsigned number, or the fallback when the payload or the key is missing.
quint64 unsignedValue(const QVariant& object, const char* key, quint64 fallback)
{
    // An invalid QVariant or any non-map payload gives the fallback, as does a key that is absent
    // or null; a value present but not numeric reads as 0 through toULongLong, not as the
    // fallback.
    if (object.typeId() != QMetaType::QVariantMap)
        return fallback;
    const QVariantMap map = object.toMap();
    const QVariant value = map.value(QLatin1String(key));
    return value.isValid() && !value.isNull() ? value.toULongLong() : fallback;
}

} // namespace TexasGameControlDetail

using namespace TexasGameControlDetail;

TexasGameControl::TexasGameControl(qint64 gameId, QObject* parent) : GameControl(gameId, parent) {}

QString TexasGameControl::signedInUserId()
{
    const LoginModel* session = SessionProvider::session();
    return session ? session->ID : QString();
}

TexasGameControl::~TexasGameControl() = default;

qint64 TexasGameControl::configSeconds(qint64 GameConfig::*field, qint64 fallback) const
{
    const GameConfig* config = gameConfig();
    // field is a pointer to member, for example &GameConfig::bet_time, so one helper reads every
    // configured duration.
    return config ? config->*field : fallback;
}

void TexasGameControl::reset()
{
    m_myTotalBet = 0;
    m_firstAddBet = 0;
    // The bet round returns to 1 so the next round's first stakes count as its first bet.
    m_betIndex = 1;
    m_playerCards.clear();
    m_dealerCards.clear();
    m_publicCards.clear();
    m_dealerCardTypes.clear();
    m_playerCardTypes.clear();
    m_resultType = NoOutcome;
}

// ---- round steps ------------------------------------------------------------------------------------

void TexasGameControl::doStartGame(qint64 seconds)
{
    // The old round's cards are dropped before StartGameCompletion runs, so a fresh start reports
    // no dealt cards.
    reset();
    beginRound(seconds);
}

void TexasGameControl::beginRound(qint64 seconds)
{
    m_betIndex = 1;
    stopTimer();
    startTimer(seconds);
    if (StartGameCompletion)
        StartGameCompletion();
}

void TexasGameControl::handleStartGame(qint64)
{
    // The pending clear is cancelled and its id zeroed before clearing by hand, so the clock
    // cannot run reset and ClearResultCompletion a second time later.
    if (m_clearing) {
        kit::Clock::shared().cancel(m_clearing);
        m_clearing = 0;
        clearResultHandler(false);
    }
    doStartGame(configSeconds(&GameConfig::pre_time, kDefaultPreSeconds));
}

void TexasGameControl::handleDraw(const QVariant& object)
{
    if (object.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap payload = object.toMap();
    // Each list is replaced whole; a missing key gives an empty list.
    m_dealerCards = payload.value(QStringLiteral("banker_cards")).toList();
    m_playerCards = payload.value(QStringLiteral("player_cards")).toList();
    m_publicCards = payload.value(QStringLiteral("community_cards")).toList();
    m_playerCardTypes = payload.value(QStringLiteral("player_card_type")).toList();
    m_dealerCardTypes = payload.value(QStringLiteral("banker_card_type")).toList();
    if (DrawCompletion)
        DrawCompletion();
}

void TexasGameControl::handleStartBet(const QVariant& object)
{
    // A missing bet_index reads as round 1.
    doStartBet(unsignedValue(object, "bet_index", 1), configSeconds(&GameConfig::bet_time, kDefaultBetSeconds),
               false);
}

void TexasGameControl::doStartBet(quint64 betIndex, qint64 seconds, bool isRaised)
{
    stopTimer();
    startTimer(seconds);
    m_betIndex = betIndex;
    if (StartBetCompletion)
        StartBetCompletion(isRaised);
}

std::optional<QList<GameBet>> TexasGameControl::doHandleBet(const QString& userId, const QString& betString,
                                                            bool needAdd)
{
    if (userId.isNull() || betString.isNull())
        return std::nullopt;
    const QString me = signedInUserId();
    // A bet string that betMul cannot read gives an empty list rather than nullopt.
    QList<GameBet> bets = betMul(betString).value_or(QList<GameBet>());
    for (GameBet& bet : bets) {
        bet.userId = userId;
        // The stake adds to m_myTotalBet only with needAdd, only while a session exists, and only
        // when the id matches it.
        if (needAdd && !me.isNull() && userId == me)
            m_myTotalBet += bet.betValue;
    }
    return bets;
}

void TexasGameControl::handleBet(const QVariant& object)
{
    std::unique_ptr<BetResult> result(roundRecordFromObject<BetResult>(object));
    QList<GameBet> bets;
    if (result) {
        // The user's own stakes were counted when he placed them.
        bets = doHandleBet(QString::number(result->user_id), result->user_bets, false).value_or(QList<GameBet>());
    }
    // While round 1 is under way, every bet message copies the running total into m_firstBet, so
    // it follows the user's round-1 stake.
    if (m_betIndex == 1)
        m_firstBet = m_myTotalBet;
    if (BetCompletion)
        BetCompletion(bets, false);
}

void TexasGameControl::resumeBet(const QList<UserBet*>& betInfo, quint64 betIndex, qint64 userBetIndex,
                                 qint64 firstBet)
{
    // firstBet is taken from the server even when there are no bets to replay.
    m_firstBet = firstBet;
    if (betInfo.isEmpty())
        return;
    QList<GameBet> all;
    for (const UserBet* entry : betInfo) {
        if (!entry)
            continue;
        all += doHandleBet(QString::number(entry->user_id), entry->user_bets, true).value_or(QList<GameBet>());
    }
    // The raise of bet round 2 is what the user staked beyond his first bet, when he raised there.
    const bool raisedInRoundTwo = (betIndex == 2 && userBetIndex == 2) || (betIndex == 3 && userBetIndex != 3);
    if (raisedInRoundTwo)
        m_firstAddBet = qMax<qint64>(0, m_myTotalBet - m_firstBet);
    if (BetCompletion)
        BetCompletion(all, true);
}

void TexasGameControl::handleEndBet(const QVariant& object)
{
    if (object.typeId() != QMetaType::QVariantMap)
        return;
    // m_betIndex is set here and again in doEndBet, which resumed rounds reach without this
    // handler.
    m_betIndex = unsignedValue(object, "bet_index", 1);
    const QVariantList result = object.toMap().value(QStringLiteral("result")).toList();
    doEndBet(m_betIndex, configSeconds(&GameConfig::post_time, kDefaultPostSeconds), result, false);
}

void TexasGameControl::doEndBet(quint64 betIndex, qint64 seconds, const QVariantList& result, bool openCard)
{
    stopTimer();
    startTimer(seconds);
    m_betIndex = betIndex;
    quint64 anchorType = 0;
    quint64 userType = 0;
    // Only a three-element result carries the types and the outcome; any other size reports type 0
    // for both sides and leaves m_resultType unchanged.
    if (result.size() == 3) {
        anchorType = result.at(0).toULongLong();
        userType = result.at(1).toULongLong();
        m_resultType = result.at(2).toLongLong();
    }
    if (EndBetCompletion)
        EndBetCompletion(anchorType, userType, openCard);
}

void TexasGameControl::handleFlop(const QVariant& object)
{
    const quint64 position = unsignedValue(object, "card_position", 0);
    if (FlopCompletion)
        FlopCompletion(position);
}

void TexasGameControl::handleResult(const QVariant& object)
{
    settle(roundRecordFromObject<GameResult>(object, this), 0);
}

void TexasGameControl::settle(GameResult* result, qint64 seconds)
{
    stopTimer();
    // deleteLater defers the delete to the event loop, so code still in the current call with the
    // old pointer is not left dangling; m_result is a QPointer and clears itself when that object
    // goes.
    if (m_result)
        m_result->deleteLater();
    m_result = result;
    if (GameResultCompletion)
        GameResultCompletion(m_result);
    // A resumed settled round passes its left_time; 0 or a negative time falls back to
    // interval_time, which without a configuration is 10 s and is scheduled as 10000 ms.
    if (seconds <= 0)
        seconds = configSeconds(&GameConfig::interval_time, kDefaultIntervalSeconds);
    kit::Clock::shared().cancel(m_clearing);
    QPointer<TexasGameControl> self(this);
    m_clearing = kit::Clock::shared().afterDelay(this, seconds * 1000, [self] {
        if (!self)
            return;
        // The id is zeroed before clearing so that handleStartGame does not try to cancel a clear
        // that has already run.
        self->m_clearing = 0;
        self->clearResultHandler();
    });
}

void TexasGameControl::clearResultHandler(bool startNext)
{
    reset();
    if (ClearResultCompletion)
        ClearResultCompletion();
    if (startNext && autoGame() && isHost())
        startGame();
}

// ---- hand types -------------------------------------------------------------------------------------

quint64 TexasGameControl::typeForRound(const QVariantList& types, quint64 betIndex)
{
    // A bet index of 0 wraps round to a huge index and gives 0 as well.
    const quint64 index = betIndex - 1;
    // Example: betIndex 2 with types [5, 7, 9] gives index 1 and type 7; with a single type listed
    // it gives 0.
    if (index >= quint64(types.size()))
        return 0;
    return types.at(qsizetype(index)).toULongLong();
}

quint64 TexasGameControl::getDealerCardType() const
{
    return typeForRound(m_dealerCardTypes, m_betIndex);
}

quint64 TexasGameControl::getPlayerCardType() const
{
    return typeForRound(m_playerCardTypes, m_betIndex);
}

// ---- the user's stakes ------------------------------------------------------------------------------

void TexasGameControl::betOne(qint64 amount)
{
    m_myTotalBet += amount;
    // In bet round 2 the stake replaces m_firstAddBet instead of adding to it.
    if (m_betIndex == 2)
        m_firstAddBet = amount;
    // The amount is clamped at 0 before the unsigned conversion, so a negative value cannot wrap
    // to a huge number in the bet string.
    bet(QStringLiteral("1#%1").arg(quint64(qMax<qint64>(0, amount))));
}

void TexasGameControl::takeBackOne(qint64 amount)
{
    // The total never drops below 0. In round 1 the first bet follows the reduced total; in round
    // 2 the raise is cleared only when the refused amount equals it.
    m_myTotalBet = qMax<qint64>(0, m_myTotalBet - amount);
    if (m_betIndex == 1)
        m_firstBet = m_myTotalBet;
    else if (m_betIndex == 2 && m_firstAddBet == amount)
        m_firstAddBet = 0;
}

// ---- resuming ---------------------------------------------------------------------------------------

void TexasGameControl::handlePlayGame(const QVariantMap& reply)
{
    // The reply is wrapped in a QVariant so the parser used for push messages can read it.
    std::unique_ptr<TexasGameStatus> status(roundRecordFromObject<TexasGameStatus>(QVariant(reply)));
    if (!status)
        return;
    m_playerCards = status->player_cards;
    m_dealerCards = status->banker_cards;
    m_publicCards = status->community_cards;
    m_dealerCardTypes = status->banker_card_type;
    m_playerCardTypes = status->player_card_type;
    m_betIndex = quint64(status->bet_index);
    const quint64 betIndex = quint64(status->bet_index);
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
        resumeBet(status->bet_info, betIndex, status->user_bet_index, status->user_first_bet);
        // resumeBet runs first, so the stakes and firstAddBet are in place when StartBetCompletion
        // reads them.
        doStartBet(betIndex, status->left_time, status->user_bet_index == status->bet_index);
        break;
    case GameStatus::Revealing:
        resumeBet(status->bet_info, betIndex, status->user_bet_index, status->user_first_bet);
        // openCard true means the close has already passed, so the view also shows the card that
        // was turned after it.
        doEndBet(betIndex, status->left_time, status->result, true);
        break;
    case GameStatus::Settled: {
        // Joined settled: the outcome and the ranking are shown until the server's interval ends.
        if (status->result.size() == 3)
            m_resultType = status->result.at(2).toLongLong();
        // Each rank is reparented to the new result and the status's list is emptied, so the ranks
        // are reachable only through settled.
        auto* settled = new GameResult(this);
        settled->leaderboard_list = status->leaderboard_list;
        for (UserRank* rank : settled->leaderboard_list)
            rank->setParent(settled);
        status->leaderboard_list.clear();
        // The user's own outcome, as the round's "result" told it (a user back after a lost link), and his
        // stake in the round, which makes a loss his.
        m_myTotalBet = 0;
        for (const UserBet* user : status->bet_info) {
            // Null entries and other users' entries are skipped; each of the user's stakes is
            // clamped at 0 before it is summed.
            if (!user || QString::number(user->user_id) != signedInUserId())
                continue;
            for (const GameBet& bet : betMul(user->user_bets).value_or(QList<GameBet>()))
                m_myTotalBet += qMax<qint64>(0, bet.betValue);
        }
        // The user's win figures come from the reply's top level, not from the parsed status
        // record.
        settled->win_count = reply.value(QStringLiteral("win_count")).toLongLong();
        settled->win_chips = reply.value(QStringLiteral("win_chips")).toLongLong();
        settled->gift_ids = reply.value(QStringLiteral("gift_ids")).toList();
        settle(settled, status->left_time);
        break;
    }
    default:
        break;
    }
}
