// The daily sign-in of the world. A viewer's first login of a day offers him that day's reward: the reply's
// calendar holds the seven days of his week (days already received "1", today's "2", the rest "0"), each
// with its coins and its reward kind (the seventh day a treasure box). The coins arrive when he claims them
// ("recheck"), once a day; a login credits nothing.
#include "devserver/http/World.h"

#include <QStringList>

namespace devserver {

const QList<int>& World::signInCoins()
{
    static const QList<int> coins{100, 200, 300, 400, 500, 600, 1000};
    return coins;
}

int World::signInDayToClaim(const User& u) const
{
    const QDate day = today();
    if (!m_dailySignIn || u.type == QLatin1String("1") || u.lastSignIn == day)
        return 0;
    const bool inARow = u.lastSignIn.isValid() && u.lastSignIn.daysTo(day) == 1;
    return inARow ? u.signInDays % int(signInCoins().size()) + 1 : 1;
}

void World::signInAtLogin(User& u)
{
    change(WorldStore::rowName("user", u.id));
    if (!m_dailySignIn) {
        u.loginBonus = 0;
        u.loginBonusDetail.clear();
        return;
    }
    const int claimable = signInDayToClaim(u);
    u.loginBonus = claimable > 0 ? 1 : 0;
    // Today is the day to claim, or the last day claimed when today's is in already.
    const int current = claimable > 0 ? claimable : u.signInDays;
    QStringList days;
    for (int d = 1; d <= signInCoins().size(); ++d) {
        const char* state = d < current ? "1" : (d == current ? (claimable > 0 ? "2" : "1") : "0");
        const char* kind = d == signInCoins().size() ? "1" : "0";
        days.append(QStringLiteral("%1-%2-%3-%4").arg(d).arg(signInCoins().at(d - 1)).arg(QLatin1String(state),
                                                                                          QLatin1String(kind)));
    }
    u.loginBonusDetail = days.join(u',');
}

World::Reply World::claimSignIn(User& u)
{
    const int day = signInDayToClaim(u);
    if (day == 0)
        return error(400, QStringLiteral("今天已经签到过了"));
    const int coins = signInCoins().at(day - 1);
    change(WorldStore::rowName("user", u.id));
    u.signInDays = day;
    u.lastSignIn = today();
    u.loginBonus = 0;
    u.gold += coins;
    afterCommit([this, id = u.id, gold = u.gold] { Q_EMIT balanceChanged(id, gold); });
    Reply r;
    r.message = QStringLiteral("签到成功");
    r.value = QJsonObject{{"points", coins}, {"member_gold", QString::number(u.gold)}};
    r.extra.insert("points", coins);
    return r;
}

} // namespace devserver
