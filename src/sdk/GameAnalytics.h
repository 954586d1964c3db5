#pragma once
#include <QString>
#include <memory>

namespace sdk {

// The game-analytics service: the playing account and its charges.
class GameAnalytics {
public:
    virtual ~GameAnalytics() = default;

    static GameAnalytics& shared();
    // Installs a replacement and hands back the one it replaces (nothing, and no change, for a null one).
    static std::unique_ptr<GameAnalytics> setShared(std::unique_ptr<GameAnalytics> analytics);

    virtual void start(const QString& appId, const QString& channelId) = 0;
    virtual void setVerboseLogEnabled(bool enabled) = 0;
    virtual void setAccount(const QString& accountId) = 0;
    virtual void onChargeRequest(const QString& orderId, const QString& iapId, double currencyAmount,
                                 const QString& currencyType, double virtualCurrencyAmount,
                                 const QString& paymentType) = 0;
    virtual void onChargeSuccess(const QString& orderId) = 0;
};

} // namespace sdk
