/*
 * Supplies the defaults that a game's rules may override. Stakes are judged against the open
 * indices, and bots bet on a random open index. Anchor commands are refused, and the message and
 * phase hooks add nothing.
 */
#include "devserver/game/GameRules.h"

namespace devserver {

GameRules::~GameRules() = default;

QString GameRules::refuseBet(const Round& round, const QString&, const QList<Round::Stake>& stakes) const
{
    const QList<int> open = betIndices(round);
    for (const Round::Stake& s : stakes) {
        // The first stake outside the open window refuses the whole list; an empty list is
        // accepted.
        if (!open.contains(s.index))
            return QStringLiteral("无效的下注项");
    }
    return QString();
}

bool GameRules::capsStakes(const Round&) const
{
    return true;
}

QString GameRules::botBet(const Round& round, const QString&, qint64 chip, QRandomGenerator& random) const
{
    const QList<int> open = betIndices(round);
    if (open.isEmpty())
        return QString();
    // With open indices [3, 5] and chip 100, bounded(2) gives 0 or 1, so the bet reads "3#100" or
    // "5#100".
    return QStringLiteral("%1#%2").arg(open.at(random.bounded(int(open.size())))).arg(chip);
}

QString GameRules::anchorCommand(Round&, const QString&, const sfs::Object&)
{
    return QStringLiteral("现在不能操作");
}

void GameRules::phaseEnding(Round&) {}

int GameRules::commandNumber(const sfs::Object& params, std::string_view key)
{
    // An empty result from toWholeNumber becomes -1.
    return int(params.toWholeNumber(key, 0, std::numeric_limits<int>::max()).value_or(-1));
}

void GameRules::fillStartBet(const Round&, QJsonObject&) const {}

void GameRules::fillEndBet(const Round&, QJsonObject&) const {}

void GameRules::fillSnapshot(const Round&, const QString&, QJsonObject&) const {}

} // namespace devserver
