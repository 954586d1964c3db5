/*
 * Keeps one process-wide pointer to the installed store and answers the static session,
 * configuration, token and member-type queries through it. Each falls back to nullptr, a null text
 * or 0 when nothing is installed. The coin balance is an observable that outlives every store.
 * install, a store's sessionReplaced and the installed store's destructor each rebuild the
 * key-path observer that ties it to the current record's userInfo.member_gold. setBalance writes
 * through that record, so the observer republishes the new value.
 */
#include "Utils/SessionProvider.h"
#include "Login/Model/LoginModel.h"

#include "kit/KeyPathObserver.h"

#include <QPointer>

namespace SessionProviderDetail {

SessionProvider* g_current = nullptr;

// The balance and what follows the installed store's session record for it; kept for the whole process.
struct BalanceSource {
    kit::Observable<qint64> balance;
    QObject context;
    QPointer<kit::KeyPathObserver> follower;
};

BalanceSource& balanceSource()
{
    // Allocated once on first use and never deleted here, so the reference balance() returns stays
    // valid for the whole process.
    static BalanceSource* const source = new BalanceSource;
    return *source;
}

qint64 sessionBalance()
{
    const LoginModel* model = SessionProvider::session();
    const UserInfo* user = model ? model->userInfo() : nullptr;
    return user ? user->goldAmount() : 0;
}

// Follows the member_gold of the installed store's session record from now on (its user record replaced
// too) and tells the balance at once.
void followSession()
{
    BalanceSource& source = balanceSource();
    // Deleting the previous follower first keeps a replaced record from still writing the balance.
    // delete on an already-gone follower's null QPointer does nothing.
    delete source.follower.data();
    LoginModel* model = SessionProvider::session();
    if (!model) {
        source.balance.set(0);
        return;
    }
    // The callback ignores the observed value and re-reads the whole path through the installed
    // store. A replaced userInfo therefore yields the new amount, or 0 when it is gone.
    source.follower = kit::observeKeyPath(model, QStringLiteral("userInfo.member_gold"), &source.context,
                                          [](const QVariant&) { balanceSource().balance.set(sessionBalance()); });
}

} // namespace SessionProviderDetail

SessionProvider::~SessionProvider()
{
    // Only the installed store clears the global. followSession then finds no session and sets the
    // balance to 0.
    if (SessionProviderDetail::g_current == this) {
        SessionProviderDetail::g_current = nullptr;
        SessionProviderDetail::followSession();
    }
}

kit::Observable<qint64>& SessionProvider::balance()
{
    return SessionProviderDetail::balanceSource().balance;
}

void SessionProvider::sessionReplaced()
{
    if (SessionProviderDetail::g_current == this)
        SessionProviderDetail::followSession();
}

bool SessionProvider::isHost() const
{
    const LoginModel* model = loginModel();
    return model && model->userInfo() && model->userInfo()->member_type() == QLatin1String("1");
}

SessionProvider* SessionProvider::current()
{
    return SessionProviderDetail::g_current;
}

void SessionProvider::install(SessionProvider* provider)
{
    SessionProviderDetail::g_current = provider;
    SessionProviderDetail::followSession();
}

LoginModel* SessionProvider::session()
{
    return SessionProviderDetail::g_current ? SessionProviderDetail::g_current->loginModel() : nullptr;
}

ConfigModel* SessionProvider::configuration()
{
    return SessionProviderDetail::g_current ? SessionProviderDetail::g_current->configModel() : nullptr;
}

QString SessionProvider::token()
{
    const LoginModel* model = session();
    return model ? model->token : QString();
}

int SessionProvider::memberType()
{
    const LoginModel* model = session();
    return model && model->userInfo() ? model->userInfo()->member_type().toInt() : 0;
}

bool SessionProvider::isAnchor()
{
    return memberType() != 0;
}

bool SessionProvider::setBalance(qint64 coins)
{
    const LoginModel* model = session();
    UserInfo* user = model ? model->userInfo() : nullptr;
    if (!user)
        return false;
    user->setGoldAmount(coins);
    return true;
}
