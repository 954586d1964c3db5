/*
 * Runs one flop-card round for the round engine. The anchor's "draw" commands pick board places,
 * and each draw turns up a random card id; "flop" commands then curl the three results open step
 * by step. m_drawn, m_places and m_degrees hold the round's state and are reset in roundStarted.
 * phaseEnding finishes whatever the anchor left undone, and settle, fillEndBet, historyEntry and
 * fillSnapshot all read the drawn ids.
 */
#include "devserver/game/FlopCardRules.h"
#include <QJsonArray>
#include <QSet>
#include <algorithm>

namespace devserver {

QList<int> FlopCardRules::betIndices(const Round&) const
{
    QList<int> out;
    // Stakes go on card ids 1 to kCards, not on board places 0 to 5.
    for (int card = 1; card <= kCards; ++card)
        out.append(card);
    return out;
}

void FlopCardRules::roundStarted(Round&)
{
    m_drawn.clear();
    m_places.clear();
    // Refilled with kDraws zeros, so the flop checks and m_degrees.at() stay in range.
    m_degrees = QList<int>(kDraws, 0);
}

QString FlopCardRules::anchorCommand(Round& round, const QString& command, const sfs::Object& params)
{
    if (command == QLatin1String("draw")) {
        // The draw index the client sends is not needed: the server numbers the draws itself and tells
        // the index back, so an anchor whose count lags behind (after a resume) catches up.
        const int place = commandNumber(params, "card_position");
        // Refuses any draw outside Starting and any after the third.
        if (round.status() != Round::Starting || m_drawn.size() >= kDraws)
            return QStringLiteral("现在不能抽牌");
        if (place < 0 || place >= kCards)
            return QStringLiteral("无效的牌");
        draw(round, place);
        // Only the third draw starts the shuffle countdown.
        if (m_drawn.size() == kDraws)
            round.endPhaseIn(kShuffleSeconds);
        return QString();
    }
    if (command == QLatin1String("flop")) {
        const int position = commandNumber(params, "card_position");
        const int degree = commandNumber(params, "card_degree");
        if (round.status() != Round::Revealing || m_drawn.size() < kDraws)
            return QStringLiteral("现在不能翻牌");
        // The degree must grow and stay at most kOpenDegree. For example, with position 1 at
        // degree 1, a new degree of 1 is refused and 2 or 3 is taken.
        if (position < 0 || position >= kDraws || degree <= m_degrees.at(position) || degree > kOpenDegree)
            return QStringLiteral("无效的翻牌");
        flop(round, position, degree);
        // The phase ends only once all three results are fully open.
        if (std::all_of(m_degrees.cbegin(), m_degrees.cend(), [](int d) { return d >= kOpenDegree; }))
            round.endPhaseIn(kRevealSeconds);
        return QString();
    }
    return GameRules::anchorCommand(round, command, params);
}

void FlopCardRules::phaseEnding(Round& round)
{
    if (round.status() == Round::Starting && m_drawn.size() < kDraws) {
        // Picks a random place not yet drawn from for each missing draw. With places 2 and 4
        // taken, free is {0,1,3,5}. free can't be empty, because kDraws is less than kCards.
        while (m_drawn.size() < kDraws) {
            QList<int> free;
            for (int place = 0; place < kCards; ++place) {
                if (!m_places.contains(place))
                    free.append(place);
            }
            draw(round, free.at(round.random().bounded(int(free.size()))));
        }
        round.extendPhase(kShuffleSeconds);
    } else if (round.status() == Round::Revealing) {
        bool flopped = false;
        for (int position = 0; position < kDraws; ++position) {
            if (m_degrees.at(position) < kOpenDegree) {
                flop(round, position, kOpenDegree);
                flopped = true;
            }
        }
        // The phase is extended only when a card was curled here, so clients get time to show it.
        if (flopped)
            round.extendPhase(kRevealSeconds);
    }
}

void FlopCardRules::draw(Round& round, int place)
{
    // The id is independent of the place and of earlier draws. bounded(1, kCards + 1) gives 1 to
    // 6.
    m_drawn.append(int(round.random().bounded(1, kCards + 1)));
    m_places.append(place);
    // card_index is the 1-based number of this draw, counted after the append.
    round.broadcast(QStringLiteral("draw"), QJsonObject{{QStringLiteral("card_index"), int(m_drawn.size())},
                                                        {QStringLiteral("card_position"), place}});
}

void FlopCardRules::flop(Round& round, int position, int degree)
{
    m_degrees[position] = degree;
    round.broadcast(QStringLiteral("flop"), QJsonObject{{QStringLiteral("card_position"), position},
                                                        {QStringLiteral("card_degree"), degree}});
}

QJsonArray FlopCardRules::drawnJson() const
{
    QJsonArray out;
    for (int card : m_drawn)
        out.append(card);
    return out;
}

void FlopCardRules::fillEndBet(const Round&, QJsonObject& data) const
{
    data.insert(QStringLiteral("result"), drawnJson());
}

QHash<QString, GameRules::Payout> FlopCardRules::settle(const Round& round)
{
    QHash<QString, Payout> out;
    QHash<QString, QSet<int>> won;
    for (const Round::Stake& s : round.stakes()) {
        // Counts each time the staked id came up. With drawn {3,5,3} and 10 coins on 3, times is 2
        // and the payout is 2*2*10 = 40.
        const qsizetype times = m_drawn.count(s.index);
        if (times == 0)
            continue;
        out[s.user].coins += kPayout * times * s.coins;
        won[s.user].insert(s.index);
    }
    // winCount is the number of distinct winning ids per user, not the number of stakes.
    for (auto it = won.cbegin(); it != won.cend(); ++it)
        out[it.key()].winCount = int(it.value().size());
    return out;
}

QJsonValue FlopCardRules::historyEntry(const Round&) const
{
    return drawnJson();
}

void FlopCardRules::fillSnapshot(const Round& round, const QString&, QJsonObject& reply) const
{
    // Results stay hidden until the Revealing status, which relies on the order of Round's status
    // values.
    const bool named = round.status() >= Round::Revealing;
    reply.insert(QStringLiteral("card_index"), round.status() == Round::Waiting ? 0 : int(m_drawn.size()));
    reply.insert(QStringLiteral("result"), named ? drawnJson() : QJsonArray());
    QJsonArray degrees;
    for (int d : m_degrees)
        degrees.append(round.status() == Round::Waiting ? 0 : d);
    reply.insert(QStringLiteral("flop_info"), degrees);
}

} // namespace devserver
