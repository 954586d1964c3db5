#pragma once
#include <QString>
#include <QVariantMap>

class PayItem;

// The row dictionary of a recharge package, as the package list makes it and hands it to the payment screen:
// "zuanshi" (the coins), "youhui" ("含%@金币"), "price" ("¥%@"), "price_number", "iamge" (the picture path),
// "ios_key", "idstr". Also the crediting rule both screens share.
class RechargeItemDict {
public:
    static inline const QString kZuanshi = QStringLiteral("zuanshi");
    static inline const QString kYouhui = QStringLiteral("youhui");
    static inline const QString kPrice = QStringLiteral("price");
    static inline const QString kPriceNumber = QStringLiteral("price_number");
    static inline const QString kImage = QStringLiteral("iamge");
    static inline const QString kIosKey = QStringLiteral("ios_key");
    static inline const QString kIdstr = QStringLiteral("idstr");

    static QVariantMap fromPayItem(const PayItem* item);

    // The coins of a row: the first run of decimal digits in its "youhui" text (0 without one).
    static qint64 coinsOf(const QVariantMap& dic);
    // Adds the row's coins to the session's balance member_gold, both read as 64-bit integers, written back
    // as decimal text (observers of the balance hear it). Nothing without a session.
    static void creditBalance(const QVariantMap& dic);

    // Store-review mode: the session's ios_review read as a boolean text (on for a leading non-zero digit).
    static bool isReviewMode();
};
