#pragma once
#include <QString>
#include <QVariantMap>

class PayItem;

// The row dictionary of a recharge package, as the package list makes it and hands it to the payment screen:
// "zuanshi" (the coins), "youhui" ("含%@金币"), "price" ("¥%@"), "price_number", "iamge" (the picture path),
// "ios_key", "idstr".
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

    // Store-review mode: the session's ios_review read as a boolean text (on for a leading non-zero digit).
    static bool isReviewMode();
};
