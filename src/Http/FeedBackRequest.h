#pragma once
#include "Http/KXBaseRequest.h"

// Feedback text ("reason"). The setter adds to the parameters, with the session token of the moment.
class FeedBackRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;
    void setContent(const QString& content);
};
