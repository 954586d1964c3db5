// The daily sign-in of the world: a viewer's first login of a day signs him in. The reply's calendar holds
// the seven days of his week: days already received are "1", today's is "2", the rest "0"; each day
// carries its coins and its reward kind (the seventh day a treasure box).
#include "devserver/http/World.h"

#include <QStringList>

namespace devserver {

const QList<int>& World::signInCoins()
{
    static const QList<int> coins{100, 200, 300, 400, 500, 600, 1000};
    return coins;
}

void World::signInAtLogin(User& u)
{
    change(WorldStore::rowName("user", u.id));
    u.loginBonus = 0;
    const QDate day = today();
    const bool viewer = u.type != QLatin1String("1");
    if (!m_dailySignIn) {
        u.loginBonusDetail.clear();
        return;
    }
    if (viewer && u.lastSignIn != day) {
        const bool inARow = u.lastSignIn.isValid() && u.lastSignIn.daysTo(day) == 1;
        u.signInDays = inARow ? u.signInDays % signInCoins().size() + 1 : 1;
        u.lastSignIn = day;
        u.loginBonus = 1;
        u.gold += signInCoins().at(u.signInDays - 1);
        Q_EMIT balanceChanged(u.id, u.gold);
    }
    QStringList days;
    for (int d = 1; d <= signInCoins().size(); ++d) {
        const char* state = d < u.signInDays ? "1" : (d == u.signInDays ? (u.loginBonus ? "2" : "1") : "0");
        const char* kind = d == signInCoins().size() ? "1" : "0";
        days.append(QStringLiteral("%1-%2-%3-%4").arg(d).arg(signInCoins().at(d - 1)).arg(QLatin1String(state),
                                                                                          QLatin1String(kind)));
    }
    u.loginBonusDetail = days.join(u',');
}

} // namespace devserver
