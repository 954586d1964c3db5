#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

// The recharges of the signed-in account that were paid but that the server has not credited yet, as the
// recharge screens and the recharge records show them ("处理中"), one row each, from the moment they are
// paid until they are credited: the payment applications' orders confirmed by the user and waiting for the
// server's word (PendingChargeOrders) and the store's charged purchases not finished yet
// (StorePurchaseFinisher). kChangedNotification (no object) tells that one started or ended waiting.
class PendingRecharges {
public:
    static inline const QString kChangedNotification = QStringLiteral("PendingRechargesChanged");
    static inline const QString kProcessing = QStringLiteral("处理中");

    struct Item {
        QString coins;      // the package's coins ("300"); empty when not known
        QString money;      // its price in yuan ("30")
        QDateTime paidAt;   // when it was paid; invalid when not known
        // The payment's id as the application knows it (the order id, the WeChat Pay prepay id, the store's
        // transaction id), which the server's recharge record names once it is credited ("order_id").
        QString orderId;
        // What the row calls it: "300金币", or "充值" when the coins are not known.
        QString title() const;
    };

    // The newest first (as the records list them); none without a session.
    static QList<Item> ofSignedInAccount();
    // Asks the server about them now (before the records show what the server credited meanwhile).
    static void checkNow();
    // Posts kChangedNotification.
    static void changed();
};
