/*
 * Points the paged record request at the gift log path.
 */
#include "Http/PresentRequest.h"

void PresentRequest::loadRequest()
{
    PagedRecordRequest::loadRequest();
    PATH = QStringLiteral("/gift_log");
}
