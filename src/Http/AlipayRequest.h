#pragma once
#include "Http/KXBaseRequest.h"

#include <QVariant>

// A recharge order for a package ("do_charge"); package id and pay type go as given. The setter adds to the
// parameters, with the session token of the moment.
class AlipayRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;
    void setPayItemID(const QVariant& itemId, const QVariant& payType);
};
