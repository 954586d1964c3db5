/*
 * Roulette on the round engine. roundStarted draws the winning segment index from the round's own
 * generator, endbet and snapshots reveal it, and the anchor's "flop" or the phase's expiry spins
 * the wheel once. settle then pays stakes on the winning card by that card's odds. m_index and
 * m_level carry the state between these calls, and m_level stays 0 until the round's single spin.
 */
#include "devserver/game/RouletteRules.h"
#include <QJsonArray>
#include <cmath>

namespace devserver {

int RouletteRules::winningCard(const Round& round) const
{
    const QList<int>& segments = round.config().segments;
    // The index was drawn against the segment list of this round's config. For example, segments
    // [3, 1, 5] with m_index 2 give card 5; a wheel without segments (m_index -1) gives 0.
    return m_index >= 0 && m_index < segments.size() ? segments.at(m_index) : 0;
}

QList<int> RouletteRules::betIndices(const Round& round) const
{
    QList<int> out;
    // The cards are 1 up to the smaller of kCards and the number of odds. For example, four odds
    // entries give [1, 2, 3, 4], so cards without odds are never offered.
    for (int card = 1; card <= qMin<qsizetype>(kCards, round.config().odds.size()); ++card)
        out.append(card);
    return out;
}

void RouletteRules::roundStarted(Round& round)
{
    const int segments = int(round.config().segments.size());
    // bounded(n) yields 0 to n-1, and -1 marks an empty wheel. Resetting m_level to 0 makes the
    // new round accept one spin again.
    m_index = segments > 0 ? int(round.random().bounded(segments)) : -1;
    m_level = 0;
}

QString RouletteRules::anchorCommand(Round& round, const QString& command, const sfs::Object& params)
{
    if (command != QLatin1String("flop"))
        return GameRules::anchorCommand(round, command, params);
    const int level = commandNumber(params, "card_degree");
    // A spin is allowed only while Revealing and only once per round; m_level > 0 means the wheel
    // has already turned.
    if (round.status() != Round::Revealing || m_level > 0)
        return QStringLiteral("现在不能转动");
    if (level < 1 || level > kMaxLevel)
        return QStringLiteral("无效的力度");
    spin(round, level);
    // This only shortens the phase, so the round settles at most kSpinSeconds after the anchor's
    // spin.
    round.endPhaseIn(kSpinSeconds);
    return QString();
}

void RouletteRules::phaseEnding(Round& round)
{
    if (round.status() != Round::Revealing || m_level > 0)
        return;
    // bounded(1, kMaxLevel + 1) gives a level from 1 to 5. extendPhase leaves m_left above 0, so
    // the engine's endPhase returns and the phase keeps running while the wheel turns.
    spin(round, int(round.random().bounded(1, kMaxLevel + 1)));
    round.extendPhase(kSpinSeconds);
}

void RouletteRules::spin(Round& round, int level)
{
    m_level = level;
    round.broadcast(QStringLiteral("flop"), QJsonObject{{QStringLiteral("card_position"), 0},
                                                        {QStringLiteral("card_degree"), level}});
}

QJsonArray RouletteRules::resultJson() const
{
    // A wheel without segments reports index 0 rather than -1.
    return QJsonArray{qMax(0, m_index)};
}

void RouletteRules::fillEndBet(const Round&, QJsonObject& data) const
{
    data.insert(QStringLiteral("result"), resultJson());
}

QHash<QString, GameRules::Payout> RouletteRules::settle(const Round& round)
{
    QHash<QString, Payout> out;
    const int card = winningCard(round);
    // A card of 0 (no segments), or one with no odds entry, pays nobody.
    if (card < 1 || card > round.config().odds.size())
        return out;
    const double odds = round.config().odds.at(card - 1);
    for (const Round::Stake& s : round.stakes()) {
        if (s.index != card)
            continue;
        Payout& p = out[s.user];
        // Stakes on the same card add up: 100 at odds 1.95 gives llround(195.0) = 195. winCount
        // stays 1 however many stakes won.
        p.coins += std::llround(double(s.coins) * odds);
        p.winCount = 1;
    }
    return out;
}

QJsonValue RouletteRules::historyEntry(const Round& round) const
{
    return winningCard(round);
}

void RouletteRules::fillSnapshot(const Round& round, const QString&, QJsonObject& reply) const
{
    // Before Revealing the result is sent empty, so a client joining during betting does not learn
    // the drawn segment. The flop degree shows only from Revealing on as well.
    const bool named = round.status() >= Round::Revealing;
    reply.insert(QStringLiteral("result"), named ? resultJson() : QJsonArray());
    reply.insert(QStringLiteral("flop_info"), QJsonArray{named ? m_level : 0});
}

} // namespace devserver
