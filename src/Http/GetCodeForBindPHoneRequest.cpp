/*
 * Sets up the SMS-code GET; setType adds type and phone, replacing earlier values under the same
 * keys.
 */
#include "Http/GetCodeForBindPHoneRequest.h"



void GetCodeForBindPHoneRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/sms_code");
}

void GetCodeForBindPHoneRequest::setType(const QString& type, const QString& mobilephone)
{
    params.insert(QStringLiteral("type"), type);
    params.insert(QStringLiteral("mobilephone"), mobilephone);
}
