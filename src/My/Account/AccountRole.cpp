#include "My/Account/AccountRole.h"

#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/SessionProvider.h"

bool AccountRole::isAnchor()
{
    const LoginModel* session = SessionProvider::session();
    return session && session->userInfo() && session->userInfo()->member_type().toInt() != 0;
}
