/*
 * Sets the yesterday-income path after the base setup, and adds the session token read at the
 * moment setParams runs.
 */
#include "Http/YesterdayIncomeRequest.h"

#include "Utils/SessionProvider.h"

void YesterdayIncomeRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/get_yesterday_income");
}

void YesterdayIncomeRequest::setParams()
{
    params.insert(QStringLiteral("user_token"), SessionProvider::token());
}
