#pragma once
#include <QJsonObject>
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

    // After a recharge the shown balance is the server's total, never the package added here: the game link's
    // "updatechips" may have written that total already, and adding would count the coins twice. The total is
    // the confirming reply's "member_gold" when it carries one, else the user record's ("user_info"), and goes
    // into the session's member_gold as a 64-bit decimal text (observers of the balance hear it). Nothing
    // without a session; a record that does not come leaves the balance to the next update. Every call is a
    // recharge the server has credited, and says so (kRechargedNotification, no object): the recharge
    // records are one longer.
    static void takeServerBalance(const QJsonObject& confirmation = {});
    static inline const QString kRechargedNotification = QStringLiteral("RechargeItemDictRecharged");

    // Store-review mode: the session's ios_review read as a boolean text (on for a leading non-zero digit).
    static bool isReviewMode();
};
