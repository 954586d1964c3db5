/*
 * Wraps sdk::AppStore for one purchase. requestProducts fetches the products, sorts them by price
 * and picks the one matching a given identifier into `product`; pay then buys that product and
 * sends each end of the transaction to the caller's callbacks. A purchase the store charged is
 * always passed to StorePurchaseFinisher, which checks the receipt with the server. The caller's
 * callbacks run only while this object lives, because the store answers asynchronously and the
 * owning screen may be gone. canMakePayments and the unavailable branch of pay show the same
 * alert.
 */
#include "My/ChongZhi/InAppPurchase.h"

#include "App/AppDelegate.h"
#include "My/ChongZhi/StorePurchaseFinisher.h"
#include "Login/Model/LoginModel.h"
#include "Utils/ProgressHUD.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"

#include <QFile>
#include <QPointer>
#include <algorithm>

void InAppPurchase::requestProducts(const QStringList& identifiers, const QString& identifier,
                                    std::function<void(bool, bool)> done)
{
    // The store answers later. The QPointer drops the answer when this object was deleted
    // meanwhile, so done never runs in that case.
    QPointer<InAppPurchase> self(this);
    sdk::AppStore::shared().requestProducts(
        identifiers, [self, identifier, done](const QList<sdk::AppStore::Product>& products, bool failed) {
            if (!self)
                return;
            self->price_list = products;
            // stable_sort keeps the store's order among equal prices. price_list is replaced even
            // when the request failed.
            std::stable_sort(self->price_list.begin(), self->price_list.end(),
                             [](const auto& a, const auto& b) { return a.price < b.price; });
            const auto it = std::find_if(self->price_list.cbegin(), self->price_list.cend(),
                                         [&](const auto& p) { return p.productIdentifier == identifier; });
            // found needs a successful request, a non-empty identifier and a match; otherwise
            // `product` keeps whatever it held before. done runs in every case, with failed passed
            // on as the store gave it.
            const bool found = !failed && !identifier.isEmpty() && it != self->price_list.cend();
            if (found)
                self->product = *it;
            if (done)
                done(found, failed);
        });
}

namespace InAppPurchaseDetail {

void sayUnavailable(bool otherRoads)
{
    // The message is the missing-key text, with the other-roads sentence appended when the screen
    // offers other payment methods.
    Tools::showAlert(InAppPurchase::kUnavailable,
                     otherRoads ? InAppPurchase::kNoReceiptKey + InAppPurchase::kOtherRoads : InAppPurchase::kNoReceiptKey,
                     InAppPurchase::kUnderstood, {}, QString(), {});
}

} // namespace InAppPurchaseDetail

// The store is asked first and the alert is shown only when it refuses, so callers just test the
// result.
bool InAppPurchase::canMakePayments(bool otherRoads)
{
    if (sdk::AppStore::canMakePayments())
        return true;
    InAppPurchaseDetail::sayUnavailable(otherRoads);
    return false;
}

QString InAppPurchase::receiptBase64()
{
    QFile file(sdk::AppStore::shared().appStoreReceiptPath());
    // A missing or unreadable receipt gives a null string. Base64 output is plain ASCII, so
    // reading it as Latin-1 loses nothing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll().toBase64());
}

void InAppPurchase::pay(std::function<void()> verifying, std::function<void(const QJsonObject&)> verified,
                        const QString& refusedText, std::function<void()> ended)
{
    // fail takes the HUD down and shows an error banner. When the banner text is null it only
    // takes the HUD down, e.g. for a refusal with a null refusedText and a null server message.
    auto fail = [](const QString& banner) {
        ProgressHUD::dismiss();
        if (!banner.isNull())
            Tools::showMessageWithTitle(banner, QStringLiteral(""), Tools::Error);
    };
    // end wraps ended so that an empty function is never called.
    auto end = [ended] {
        if (ended)
            ended();
    };
    QPointer<InAppPurchase> self(this);
    // Copied at call time, so a change made while the payment runs does not change its alert.
    const bool otherRoads = this->otherRoads;
    // The store keeps the buyer with the purchase: it is credited to this account only.
    const LoginModel* buyer = SessionProvider::session();
    // The buyer's ID goes with the payment; it is empty when there is no session.
    sdk::AppStore::shared().addPayment(product.productIdentifier, buyer ? buyer->ID : QString(),
                                       [self, verifying, verified, refusedText, fail, end, otherRoads](
                                           const sdk::AppStore::Transaction& transaction) {
        // The ends are checked in order: store unavailable, user cancel, any state other than
        // Purchased, then the charged case. The first three only tell the user while this object
        // lives.
        if (transaction.unavailable) {
            if (self) {
                ProgressHUD::dismiss();
                InAppPurchaseDetail::sayUnavailable(otherRoads);
                end();
            }
            return;
        }
        if (transaction.cancelled) {
            if (self) {
                ProgressHUD::dismiss();
                Tools::showMessageWithTitle(AppDelegate::kPayResult, AppDelegate::kPayCancelled, Tools::Error);
                end();
            }
            return;
        }
        if (transaction.state != sdk::AppStore::Transaction::State::Purchased) {
            if (self) {
                fail(kRetry);
                end();
            }
            return;
        }
        // Charged: the finisher sees it credited, also when the screen that bought it is gone.
        if (!self) {
            StorePurchaseFinisher::shared().finishPending();
            return;
        }
        // verifying runs before finishPending hands the receipt on.
        if (verifying)
            verifying();
        using Outcome = StorePurchaseFinisher::Outcome;
        // The callback returns true when this screen handled the outcome. It returns false when
        // the screen is gone, and the finisher then reports the outcome itself.
        StorePurchaseFinisher::shared().finishPending(
            [self, verified, refusedText, fail, end](Outcome outcome, const QJsonObject& confirmation,
                                                     const QString& message) {
                // The screen that bought it was left meanwhile: the finisher tells the user.
                if (!self)
                    return false;
                switch (outcome) {
                case Outcome::Credited:
                    if (verified)
                        verified(confirmation);
                    break;
                case Outcome::Refused:
                    // A refused receipt shows refusedText when it is set, else the server's
                    // message.
                    fail(refusedText.isNull() ? message : refusedText);
                    break;
                case Outcome::Waiting:
                    ProgressHUD::dismiss();
                    Tools::showMessageWithTitle(StorePurchaseFinisher::kWaitingTitle,
                                                StorePurchaseFinisher::kWaitingMessage, Tools::Message);
                    break;
                }
                // self is checked again because verified may have deleted this object.
                if (self)
                    end();
                return true;
            });
    });
}
