/*
 * Sets the upload-token path and stores the session token once, at load time.
 */
#include "Http/UpLoadImageRequest.h"

#include "Utils/SessionProvider.h"

void UpLoadImageRequest::loadRequest()
{
    KXBaseRequest::loadRequest();
    PATH = QStringLiteral("/qiniu_token");
    params.insert(QStringLiteral("user_token"), SessionProvider::token());
}

