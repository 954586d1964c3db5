/*
 * Points the paged record request at the role-dependent path, e.g. "/pay_log" for a viewer.
 */
#include "Http/ChongZhiRequest.h"

#include "Http/ChongZhiModel.h"

void ChongZhiRequest::loadRequest()
{
    PagedRecordRequest::loadRequest();
    PATH = QLatin1Char('/') + ChongZhiModel::methodForSession();
}
