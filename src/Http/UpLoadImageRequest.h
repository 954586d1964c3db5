#pragma once
#include "Http/KXBaseRequest.h"

// GET "/qiniu_token": an upload token for the object storage, with the session token of the moment it is made.
class UpLoadImageRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;
};
