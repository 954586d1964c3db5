/*
 * Points the paged record request at the notices path.
 */
#include "Http/MsgRequest.h"

void MsgRequest::loadRequest()
{
    PagedRecordRequest::loadRequest();
    PATH = QStringLiteral("/notice_list");
}
