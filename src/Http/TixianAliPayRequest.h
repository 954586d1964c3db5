#pragma once
#include "Http/KXBaseRequest.h"

#include <QVariant>

// A withdrawal of income to the bound Alipay account ("apply_cash"); the amount goes as given. The setter adds to
// the parameters, with the session token of the moment.
class TixianAliPayRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;
    void setMoney(const QVariant& money);
};
