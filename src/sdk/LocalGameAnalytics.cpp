/*
 * Implements game analytics by recording every call with its arguments in call order. Only
 * setAccount keeps state beyond the record, for account().
 */
#include "sdk/LocalGameAnalytics.h"

namespace sdk {

void LocalGameAnalytics::start(const QString& appId, const QString& channelId)
{
    record(QStringLiteral("start"), {appId, channelId});
}

void LocalGameAnalytics::setVerboseLogEnabled(bool enabled)
{
    record(QStringLiteral("setVerboseLogEnabled"), {enabled});
}

void LocalGameAnalytics::setAccount(const QString& accountId)
{
    record(QStringLiteral("setAccount"), {accountId});
    // The last account set wins, and an empty one is kept as given.
    m_account = accountId;
}

void LocalGameAnalytics::onChargeRequest(const QString& orderId, const QString& iapId, double currencyAmount,
                                         const QString& currencyType, double virtualCurrencyAmount,
                                         const QString& paymentType)
{
    // Both amounts are stored as double QVariants, in the same order as the parameters.
    record(QStringLiteral("onChargeRequest"),
           {orderId, iapId, currencyAmount, currencyType, virtualCurrencyAmount, paymentType});
}

void LocalGameAnalytics::onChargeSuccess(const QString& orderId)
{
    record(QStringLiteral("onChargeSuccess"), {orderId});
}

} // namespace sdk
