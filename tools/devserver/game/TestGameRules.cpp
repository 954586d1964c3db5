#include "devserver/game/TestGameRules.h"
#include <QJsonArray>

namespace devserver {

QList<int> TestGameRules::betIndices(const Round&) const
{
    return {kHeads, kTails};
}

void TestGameRules::roundStarted(Round& round)
{
    m_side = m_forcedSide ? m_forcedSide : int(round.random().bounded(kHeads, kTails + 1));
    m_drawn = false;
    m_shown = false;
}

QString TestGameRules::anchorCommand(Round& round, const QString& command, const sfs::Object&)
{
    if (command == QLatin1String("draw") && round.status() == Round::Starting && !m_drawn) {
        m_drawn = true;
        round.broadcast(command, QJsonObject{{QStringLiteral("card_index"), 1}, {QStringLiteral("card_position"), 0}});
        round.endPhaseIn(0);
        return QString();
    }
    if (command == QLatin1String("flop") && lastWindowClosed(round) && round.status() == Round::Revealing && !m_shown) {
        show(round);
        round.endPhaseIn(kRevealSeconds);
        return QString();
    }
    return QStringLiteral("现在不能操作");
}

void TestGameRules::phaseEnding(Round& round)
{
    if (round.status() == Round::Revealing && lastWindowClosed(round) && !m_shown)
        show(round);
}

void TestGameRules::show(Round& round)
{
    m_shown = true;
    round.broadcast(QStringLiteral("flop"), QJsonObject{{QStringLiteral("card_position"), 0},
                                                        {QStringLiteral("card_degree"), 1}});
}

bool TestGameRules::lastWindowClosed(const Round& round) const
{
    return round.window() >= m_windows && round.status() >= Round::Revealing;
}

void TestGameRules::fillEndBet(const Round& round, QJsonObject& data) const
{
    if (lastWindowClosed(round))
        data.insert(QStringLiteral("result"), QJsonArray{m_side});
}

QHash<QString, GameRules::Payout> TestGameRules::settle(const Round& round)
{
    QHash<QString, Payout> out;
    for (const Round::Stake& s : round.stakes()) {
        if (s.index != m_side)
            continue;
        Payout& p = out[s.user];
        p.coins += 2 * s.coins;
        p.winCount = 1;
    }
    return out;
}

QJsonValue TestGameRules::historyEntry(const Round&) const
{
    return QJsonArray{m_side};
}

void TestGameRules::fillSnapshot(const Round& round, const QString&, QJsonObject& reply) const
{
    const bool known = lastWindowClosed(round);
    reply.insert(QStringLiteral("result"), known ? QJsonArray{m_side} : QJsonArray());
    reply.insert(QStringLiteral("flop_info"), QJsonArray{m_shown ? 1 : 0});
    reply.insert(QStringLiteral("card_index"), m_drawn ? 1 : 0);
}

} // namespace devserver
