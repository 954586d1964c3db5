#pragma once
#include "sdk/PaymentApp.h"

#include <QDateTime>
#include <QStringList>
#include <memory>

namespace sdk {

// The in-app store with its purchase helper, as a local stand-in.
//
// The catalogue is the setting "pay.store.products": product identifier -> {"price", "title"} (the title is
// the package's name the store shows when it asks to pay, with the price to two decimals as the other
// payment applications show it; a bare price text is a product without one). A product request answers the
// identifiers of the catalogue among those asked for (a test can make the next request fail). A payment
// is decided like every payment here (PaymentApp; setting "pay.store.outcome"); a purchase is written into
// the application's receipt file: JSON {"payload": Base64 of {"bundle_id", "in_app": [{"product_id",
// "transaction_id", "purchase_date_ms", "quantity", "app_account_token"}]}, "signature": Base64 of its
// RSA-SHA256 signature} made with the store's key (setting "pay.store.receiptPrivateKey"). Without that key
// (or with one that signs nothing) the store sells nothing: canMakePayments() says so, and every payment
// fails at once, uncharged, as unavailable. Results come later on the main thread.
//
// The application names the buyer of each payment by its account token (its own id of the signed-in
// account); the store signs it into the purchase's receipt entry, so the application's server can tell whom
// a purchase credits, and keeps it with the unfinished purchase.
//
// As a store's payment queue does, it keeps every purchase it charged as unfinished until the application
// finishes it (once the application's server has credited it): in a file beside the receipt, so that a
// purchase outlives the application that made it and is handed out again at the next launch.
class AppStore : public PaymentApp {
    Q_OBJECT
public:
    struct Product {
        QString productIdentifier;
        double price = 0;
        QString localizedTitle;
    };
    struct Transaction {
        enum class State { Purchased, Failed };
        State state = State::Failed;
        bool cancelled = false;
        bool unavailable = false;  // the store sells nothing here (failed, uncharged)
        QString productIdentifier;
        QString transactionIdentifier;
        QString accountToken;   // the buyer, as the application named it
        QDateTime transactionDate;  // when the store charged it (invalid when not charged, or not known)
    };
    using ProductsResult = std::function<void(const QList<Product>& products, bool failed)>;
    using PaymentResult = std::function<void(const Transaction& transaction)>;

    static inline const QString kBundleId = QStringLiteral("com.zuvin.live");

    explicit AppStore(QObject* parent = nullptr);

    static AppStore& shared();
    // Installs a replacement and hands back the one it replaces (nothing, and no change, for a null one).
    static std::unique_ptr<AppStore> setShared(std::unique_ptr<AppStore> store);

    // Whether the store sells here: it signs the receipts that prove a purchase.
    static bool canMakePayments();
    virtual void requestProducts(const QStringList& identifiers, ProductsResult result);
    virtual void addPayment(const QString& productIdentifier, const QString& accountToken, PaymentResult result);

    // The catalogue's product of the identifier (a null identifier when the catalogue has none).
    static Product catalogueProduct(const QString& productIdentifier);

    // The charged purchases not finished yet, oldest first, and the end of one of them.
    QList<Transaction> unfinishedTransactions() const;
    void finishTransaction(const QString& transactionIdentifier);

    // The application's receipt file (in the application's data folder unless a test names another).
    QString appStoreReceiptPath() const;
    void setAppStoreReceiptPath(const QString& path) { m_receiptPath = path; }

    // The next product request fails.
    void scriptProductRequestFailure() { m_failNextRequest = true; }

private:
    bool appendToReceipt(const Transaction& transaction);
    // The file of the unfinished purchases, beside the receipt.
    QString unfinishedPath() const;
    void writeUnfinished(const QList<Transaction>& transactions);

    QString m_receiptPath;
    bool m_failNextRequest = false;
};

} // namespace sdk
