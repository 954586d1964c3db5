#pragma once
#include "Http/KXBaseRequest.h"

// POST "/follow": follow ("1") or unfollow ("2") a user.
class FollowRequest : public KXBaseRequest {
    Q_OBJECT
public:
    static inline const QString kFollow = QStringLiteral("1");
    static inline const QString kUnfollow = QStringLiteral("2");

    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;

    // following: the user follows already, so this unfollows. Replaces all parameters, token anew.
    void setFollow(bool following, const QString& userID);
};
