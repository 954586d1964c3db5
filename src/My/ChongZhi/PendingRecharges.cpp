/*
 * Gathers the signed-in account's recharges that are paid but not yet credited into one list of
 * Items sorted newest first. They come from two sources: the payment applications' waiting orders
 * and the store's unconfirmed transactions. checkNow asks both sources to check again, and changed
 * broadcasts that the list may differ, which PendingRechargeView listens for.
 */
#include "My/ChongZhi/PendingRecharges.h"

#include "App/Model/ConfigModel.h"
#include "App/Model/PayItem.h"
#include "Login/Model/LoginModel.h"
#include "My/ChongZhi/PendingChargeOrders.h"
#include "My/ChongZhi/StorePurchaseFinisher.h"
#include "Utils/SessionProvider.h"
#include "sdk/AppStore.h"

#include "kit/NotificationCenter.h"

#include <algorithm>

namespace PendingRechargesDetail {

// The package of a store product, from the configuration; the store's catalogue when it has none.
PendingRecharges::Item storeItem(const sdk::AppStore::Transaction& t)
{
    // A configured package whose ios_key equals the transaction's product supplies the coins and
    // the price; packages without a key never match.
    if (const ConfigModel* config = SessionProvider::configuration())
        for (const PayItem* item : config->item_list)
            if (item && !item->ios_key.isEmpty() && item->ios_key == t.productIdentifier)
                return {item->gold, item->money, t.transactionDate, t.transactionIdentifier};
    const sdk::AppStore::Product product = sdk::AppStore::catalogueProduct(t.productIdentifier);
    // Without a configured package the coins stay empty, so the row reads "充值" with the catalogue
    // price.
    return {QString(), QString::number(product.price), t.transactionDate, t.transactionIdentifier};
}

} // namespace PendingRechargesDetail

QString PendingRecharges::Item::title() const
{
    return coins.isEmpty() ? QStringLiteral("充值") : QStringLiteral("%1金币").arg(coins);
}

QList<PendingRecharges::Item> PendingRecharges::ofSignedInAccount()
{
    QList<Item> items;
    const LoginModel* session = SessionProvider::session();
    // No session, or a session without an ID, yields an empty list.
    if (!session || session->ID.isEmpty())
        return items;
    for (const PendingChargeOrders::Order& order : PendingChargeOrders::shared().waitingOrders())
        if (order.buyer == session->ID)
            items.append({order.coins, QString::number(order.amount), order.paidAt, order.orderId});
    for (const sdk::AppStore::Transaction& t : StorePurchaseFinisher::shared().unconfirmed())
        items.append(PendingRechargesDetail::storeItem(t));
    // As the records list them: the newest first, undated ones last.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        // Dated items come before undated ones, and newer before older. Two undated items compare
        // equal, so the stable sort keeps the orders ahead of the store transactions.
        return a.paidAt.isValid() && (!b.paidAt.isValid() || a.paidAt > b.paidAt);
    });
    return items;
}

void PendingRecharges::checkNow()
{
    PendingChargeOrders::shared().checkNow();
    // The store is asked to finish only when it has unconfirmed transactions.
    if (!StorePurchaseFinisher::shared().unconfirmed().isEmpty())
        StorePurchaseFinisher::shared().finishPending();
}

void PendingRecharges::changed()
{
    kit::NotificationCenter::defaultCenter().post(kChangedNotification);
}
