#pragma once
#include "sdk/CallRecorder.h"
#include "sdk/GameAnalytics.h"

namespace sdk {

// Stand-in that remembers what it was asked. Operations and arguments: "start" (appId, channelId),
// "setVerboseLogEnabled" (bool), "setAccount" (accountId), "onChargeRequest" (orderId, iapId,
// currencyAmount, currencyType, virtualCurrencyAmount, paymentType), "onChargeSuccess" (orderId).
class LocalGameAnalytics : public GameAnalytics, public CallRecorder {
public:
    void start(const QString& appId, const QString& channelId) override;
    void setVerboseLogEnabled(bool enabled) override;
    void setAccount(const QString& accountId) override;
    void onChargeRequest(const QString& orderId, const QString& iapId, double currencyAmount,
                         const QString& currencyType, double virtualCurrencyAmount,
                         const QString& paymentType) override;
    void onChargeSuccess(const QString& orderId) override;

    QString account() const { return m_account; }

private:
    QString m_account;
};

} // namespace sdk
