/*
 * Sets up the SMS-code GET; setPhone adds the phone and the purpose converted to its text form.
 */
#include "Http/GetCodeRequest.h"

void GetCodeRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/sms_code");
}

void GetCodeRequest::setPhone(const QString& phone, SmsCodePurpose purpose)
{
    params.insert(QStringLiteral("mobilephone"), phone);
    params.insert(QStringLiteral("type"), SmsCodePurposeText(purpose));
}
