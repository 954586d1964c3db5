#include "devserver/game/CardGameRules.h"
#include "devserver/game/CardDeck.h"
#include <QJsonArray>

namespace devserver {

namespace CardGameRulesDetail {

constexpr int kIndex = 1;

int flopKey(int window, int position)
{
    return window * 10 + position;
}

} // namespace CardGameRulesDetail

CardGameRules::CardGameRules(int windows, int handSize, int communitySize)
    : m_windows(windows), m_handSize(handSize), m_communitySize(communitySize)
{
}

QJsonArray CardGameRules::toJson(const QList<int>& values)
{
    QJsonArray out;
    for (int v : values)
        out.append(v);
    return out;
}

qint64 CardGameRules::stakeIn(const Round& round, const QString& user, int window)
{
    qint64 total = 0;
    for (const Round::Stake& s : round.stakes()) {
        if (s.user == user && s.window == window)
            total += s.coins;
    }
    return total;
}

// ---- stakes ------------------------------------------------------------------------------------------

QList<int> CardGameRules::betIndices(const Round&) const
{
    return {CardGameRulesDetail::kIndex};
}

QString CardGameRules::raiseRefusal(const Round& round, const QString& user) const
{
    for (int earlier = 1; earlier < round.window(); ++earlier) {
        if (stakeIn(round, user, earlier) <= 0)
            return QStringLiteral("没有下注不能加注");
    }
    if (stakeIn(round, user, round.window()) > 0)
        return QStringLiteral("本轮已加注");
    return QString();
}

QString CardGameRules::refuseBet(const Round& round, const QString& user, const QList<Round::Stake>& stakes) const
{
    const QString refused = GameRules::refuseBet(round, user, stakes);
    if (!refused.isEmpty() || round.window() <= 1)
        return refused;
    const QString raise = raiseRefusal(round, user);
    if (!raise.isEmpty())
        return raise;
    if (stakes.size() != 1 || stakes.first().coins > stakeIn(round, user, 1))
        return QStringLiteral("加注不能超过首次下注");
    return QString();
}

bool CardGameRules::capsStakes(const Round& round) const
{
    return round.window() <= 1;
}

QString CardGameRules::botBet(const Round& round, const QString& bot, qint64 chip, QRandomGenerator&) const
{
    if (round.window() > 1) {
        if (!raiseRefusal(round, bot).isEmpty())
            return QString();
        chip = stakeIn(round, bot, 1);
    }
    return QStringLiteral("%1#%2").arg(CardGameRulesDetail::kIndex).arg(chip);
}

// ---- the round ---------------------------------------------------------------------------------------

void CardGameRules::roundStarted(Round& round)
{
    CardDeck deck(round.random());
    QList<int> cards = m_nextCards;
    m_nextCards.clear();
    const int needed = 2 * m_handSize + m_communitySize;
    for (int card : deck.deal(CardDeck::kSize)) {
        if (cards.size() >= needed)
            break;
        if (!cards.contains(card))
            cards.append(card);
    }
    m_banker = cards.mid(0, m_handSize);
    m_player = cards.mid(m_handSize, m_handSize);
    m_community = cards.mid(2 * m_handSize, m_communitySize);
    m_bankerHand = evaluateSide(m_banker, m_windows);
    m_playerHand = evaluateSide(m_player, m_windows);
    const std::strong_ordering standing = compare(m_playerHand, m_bankerHand);
    if (standing > 0)
        m_outcome = kPlayerWins;
    else if (standing < 0)
        m_outcome = kBankerWins;
    else
        m_outcome = tieOutcome();
    m_dealt = false;
    m_flopped.clear();
}

QString CardGameRules::anchorCommand(Round& round, const QString& command, const sfs::Object& params)
{
    if (command == QLatin1String("draw")) {
        if (round.status() != Round::Starting || m_dealt)
            return QStringLiteral("现在不能发牌");
        deal(round);
        round.endPhaseIn(kDealSeconds);
        return QString();
    }
    if (command == QLatin1String("flop")) {
        const int position = commandNumber(params, "card_position");
        if (round.status() != Round::Revealing || position < 0 || position >= flopsAfter(round.window())
            || m_flopped.contains(CardGameRulesDetail::flopKey(round.window(), position)))
            return QStringLiteral("现在不能翻牌");
        flop(round, position);
        bool all = true;
        for (int p = 0; p < flopsAfter(round.window()); ++p)
            all = all && m_flopped.contains(CardGameRulesDetail::flopKey(round.window(), p));
        if (all)
            round.endPhaseIn(kFlipSeconds);
        return QString();
    }
    return GameRules::anchorCommand(round, command, params);
}

void CardGameRules::phaseEnding(Round& round)
{
    if (round.status() == Round::Starting && !m_dealt) {
        deal(round);
        round.extendPhase(kDealSeconds);
    } else if (round.status() == Round::Revealing) {
        bool flopped = false;
        for (int p = 0; p < flopsAfter(round.window()); ++p) {
            if (!m_flopped.contains(CardGameRulesDetail::flopKey(round.window(), p))) {
                flop(round, p);
                flopped = true;
            }
        }
        if (flopped)
            round.extendPhase(kFlipSeconds);
    }
}

void CardGameRules::deal(Round& round)
{
    m_dealt = true;
    QJsonObject data;
    fillDeal(data);
    round.broadcast(QStringLiteral("draw"), data);
}

void CardGameRules::flop(Round& round, int position)
{
    m_flopped.insert(CardGameRulesDetail::flopKey(round.window(), position));
    round.broadcast(QStringLiteral("flop"), QJsonObject{{QStringLiteral("card_position"), position},
                                                        {QStringLiteral("card_degree"), 1}});
}

void CardGameRules::fillDeal(QJsonObject& data) const
{
    data.insert(QStringLiteral("banker_cards"), toJson(m_banker));
    data.insert(QStringLiteral("player_cards"), toJson(m_player));
}

QJsonArray CardGameRules::resultAfter(int window) const
{
    if (window < m_windows)
        return QJsonArray();
    return QJsonArray{m_bankerHand.type, m_playerHand.type, m_outcome};
}

void CardGameRules::fillEndBet(const Round& round, QJsonObject& data) const
{
    data.insert(QStringLiteral("result"), resultAfter(round.window()));
}

// ---- settlement and the round state ------------------------------------------------------------------

QHash<QString, GameRules::Payout> CardGameRules::settle(const Round& round)
{
    QHash<QString, Payout> out;
    if (m_outcome == kBankerWins)
        return out;
    for (const QString& user : round.bettors()) {
        Payout& p = out[user];
        p.coins = (m_outcome == kPlayerWins ? 2 : 1) * round.totalOf(user);
        p.winCount = m_outcome == kPlayerWins ? 1 : 0;
    }
    return out;
}

QJsonValue CardGameRules::historyEntry(const Round&) const
{
    return resultAfter(m_windows);
}

void CardGameRules::fillSnapshot(const Round& round, const QString& user, QJsonObject& reply) const
{
    if (round.status() == Round::Waiting) {
        reply.insert(QStringLiteral("result"), QJsonArray());
        return;
    }
    if (m_dealt)
        fillDeal(reply);
    // The windows closed so far: the running one once its stakes are closed.
    const int closed = round.status() >= Round::Revealing ? round.window() : round.window() - 1;
    reply.insert(QStringLiteral("result"), closed >= 1 ? resultAfter(closed) : QJsonArray());
    reply.insert(QStringLiteral("is_raised"), round.window() > 1 && stakeIn(round, user, round.window()) > 0);
}

} // namespace devserver
