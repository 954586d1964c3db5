#pragma once
#include <QString>

// Ad tracking and game analytics: started at launch (settings "services.adTrackingAppId" and
// "services.gameAnalyticsAppId", channel "vt"); reports logins, registrations and charges.
class TalkingDataTracking {
public:
    // The distribution channel id (also the login request's app_source).
    static inline const QString kChannelId = QStringLiteral("vt");

    static void setup();
    // The game-analytics account, then a registration (newUser) or a login for the ad tracking.
    static void logUser(const QString& accountId, bool newUser);
    // A payment starts: a charge request, an order (amount x 10000, cut toward zero) and the order placed by
    // the session's ID.
    static void onChargeRequst(const QString& orderId, const QString& iapId, double currencyAmount,
                               const QString& paymentType);
    static void onChargeSuccess(const QString& orderId, double currencyAmount, const QString& paymentType);

    // currencyAmount x 10000 cut toward zero (6.0 -> 60000, 1.99999 -> 19999); held at the 64-bit limits,
    // 0 for a value that is not a number.
    static qint64 amountInTenThousandths(double currencyAmount);
};
