#include "Utils/SessionProvider.h"
#include "Login/Model/LoginModel.h"

namespace SessionProviderDetail {

SessionProvider* g_current = nullptr;

} // namespace SessionProviderDetail

SessionProvider::~SessionProvider()
{
    if (SessionProviderDetail::g_current == this)
        SessionProviderDetail::g_current = nullptr;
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
