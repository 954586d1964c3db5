#include "Http/ChongZhiRequest.h"

#include "Utils/SessionProvider.h"

void ChongZhiRequest::loadRequest()
{
    PagedRecordRequest::loadRequest();
    PATH = SessionProvider::isAnchor() ? QStringLiteral("/apply_cash_log") : QStringLiteral("/pay_log");
}
