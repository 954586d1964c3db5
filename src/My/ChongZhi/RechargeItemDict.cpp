/*
 * Turns a configured package into the row dictionary the recharge list uses, and reads
 * store-review mode from the session.
 */
#include "My/ChongZhi/RechargeItemDict.h"

#include "App/Model/PayItem.h"
#include "Login/Model/LoginModel.h"
#include "Utils/SessionProvider.h"

#include <QRegularExpression>

QVariantMap RechargeItemDict::fromPayItem(const PayItem* item)
{
    // A null package gives an empty map.
    if (!item)
        return {};
    return {
        {kZuanshi, item->gold},
        {kYouhui, QStringLiteral("含%1金币").arg(item->gold)},
        {kPrice, QStringLiteral("¥%1").arg(item->money)},
        {kPriceNumber, item->money},
        {kImage, item->icon},
        {kIosKey, item->ios_key},
        {kIdstr, item->idstr},
    };
}

bool RechargeItemDict::isReviewMode()
{
    const LoginModel* session = SessionProvider::session();
    // Optional spaces, sign and leading zeros, then a digit 1–9: " 1" and "+02" are on, while "0",
    // "00" and "abc" are off; no session is off as well.
    static const QRegularExpression kOn(QStringLiteral("^\\s*[+-]?0*[1-9]"));
    return session && kOn.match(session->ios_review).hasMatch();
}
