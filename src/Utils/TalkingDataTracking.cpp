/*
 * Starts the ad-tracking and game-analytics services with app ids read from settings and the fixed
 * channel, then forwards logins, registrations and charges to both. Game analytics gets the charge
 * amount as a double in CNY. Ad tracking gets an order whose total is that amount in
 * ten-thousandths, tagged with the installed session's ID (a null text without a session).
 */
#include "Utils/TalkingDataTracking.h"
#include "Login/Model/LoginModel.h"
#include "Utils/KXLogger.h"
#include "Utils/SessionProvider.h"

#include "kit/Settings.h"
#include "sdk/AdTracking.h"
#include "sdk/GameAnalytics.h"

#include <cmath>
#include <limits>

namespace TalkingDataTrackingDetail {

QString setting(const char* key)
{
    const QString path = QStringLiteral("services.") + QLatin1String(key);
    const QString value = kit::Settings::shared().string(path);
    // A missing id is only logged. setup still starts the service with the empty text.
    if (value.isEmpty())
        KXLogger::warn(QStringLiteral("Tracking | setup | setting %1 is missing").arg(path));
    return value;
}

QString sessionID()
{
    const LoginModel* session = SessionProvider::session();
    return session ? session->ID : QString();
}

} // namespace TalkingDataTrackingDetail

void TalkingDataTracking::setup()
{
    sdk::AdTracking::shared().start(TalkingDataTrackingDetail::setting("adTrackingAppId"), kChannelId);
    sdk::GameAnalytics& game = sdk::GameAnalytics::shared();
    game.start(TalkingDataTrackingDetail::setting("gameAnalyticsAppId"), kChannelId);
    game.setVerboseLogEnabled(false);
}

void TalkingDataTracking::logUser(const QString& accountId, bool newUser)
{
    sdk::GameAnalytics::shared().setAccount(accountId);
    if (newUser)
        sdk::AdTracking::shared().onRegister(accountId);
    else
        sdk::AdTracking::shared().onLogin(accountId);
}

qint64 TalkingDataTracking::amountInTenThousandths(double currencyAmount)
{
    // Truncation comes before the range tests, so they check the integral value that the final
    // cast converts.
    const double scaled = std::trunc(currencyAmount * 10000);
    if (std::isnan(scaled))
        return 0;
    // 9.2233720368547758e18 is 2^63 as a double. Converting a value at or beyond it, or at or
    // below -2^63, to qint64 is undefined, so both ends are clamped. Infinities land in these
    // branches too.
    if (scaled >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (scaled <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(scaled);
}

void TalkingDataTracking::onChargeRequst(const QString& orderId, const QString& iapId, double currencyAmount,
                                         const QString& paymentType)
{
    // The currency is the same fixed CNY for both services and for the paid order.
    const QString currency = QStringLiteral("CNY");
    sdk::GameAnalytics::shared().onChargeRequest(orderId, iapId, currencyAmount, currency, 1.0, paymentType);

    // One integral total serves as the order total and as the unit price of its single item of
    // quantity 1, so the item sum equals the order total.
    const qint64 total = amountInTenThousandths(currencyAmount);
    sdk::AdTrackingOrder order;
    order.orderId = orderId;
    order.total = total;
    order.currency = currency;
    sdk::AdTrackingItem item;
    item.category = QStringLiteral("coins");
    item.name = iapId;
    item.unitPrice = total;
    item.quantity = 1;
    order.items = {item};
    sdk::AdTracking::shared().onOrderPlaced(TalkingDataTrackingDetail::sessionID(), order);
}

void TalkingDataTracking::onChargeSuccess(const QString& orderId, double currencyAmount, const QString& paymentType)
{
    sdk::GameAnalytics::shared().onChargeSuccess(orderId);
    sdk::AdTracking::shared().onOrderPaid(TalkingDataTrackingDetail::sessionID(), orderId,
                                             amountInTenThousandths(currencyAmount), QStringLiteral("CNY"),
                                             paymentType);
}
