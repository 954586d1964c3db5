/*
 * Plays the App Store locally. Products come from the pay.store.products setting, and addPayment
 * asks PaymentApp::decide for an outcome. A purchase is added both to a signed receipt file and to
 * an unfinished list beside it, which finishTransaction trims. Both files are rewritten whole
 * through QSaveFile with owner-only permissions. Product lists and unavailable payments are handed
 * back through the shared clock with zero delay.
 */
#include "sdk/AppStore.h"

#include "sdk/RsaSigner.h"

#include "kit/Clock.h"
#include "kit/Log.h"
#include "kit/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <utility>

namespace sdk {

// The settings key passed to PaymentApp names where decide reads the outcome for store purchases.
AppStore::AppStore(QObject* parent) : PaymentApp(QStringLiteral("pay.store.outcome"), parent) {}

AppStore& AppStore::shared()
{
    return *sharedSlot<AppStore>();
}

std::unique_ptr<AppStore> AppStore::setShared(std::unique_ptr<AppStore> store)
{
    if (!store)
        return nullptr;
    return std::exchange(sharedSlot<AppStore>(), std::move(store));
}

// An explicitly set m_receiptPath wins; otherwise the path is StoreKit/receipt under the app data
// location.
QString AppStore::appStoreReceiptPath() const
{
    if (!m_receiptPath.isEmpty())
        return m_receiptPath;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("StoreKit/receipt"));
}

// A catalogue entry is either a map with price and title, or a bare number taken as the price with
// no title; e.g. "gems": 6 gives price 6.0 and an empty title. An unknown or empty identifier
// returns a default Product, whose empty productIdentifier callers test for.
AppStore::Product AppStore::catalogueProduct(const QString& productIdentifier)
{
    const QVariantMap catalogue = kit::Settings::shared().value(QStringLiteral("pay.store.products")).toMap();
    const auto entry = catalogue.constFind(productIdentifier);
    if (productIdentifier.isEmpty() || entry == catalogue.constEnd())
        return {};
    if (entry->typeId() == QMetaType::QVariantMap) {
        const QVariantMap fields = entry->toMap();
        return Product{productIdentifier, fields.value(QStringLiteral("price")).toDouble(),
                       fields.value(QStringLiteral("title")).toString()};
    }
    return Product{productIdentifier, entry->toDouble(), QString()};
}

// Requires the receipt key to be set and to actually sign a test message with SHA-256, the same
// key and hash appendToReceipt uses.
bool AppStore::canMakePayments()
{
    const QByteArray key = kit::Settings::shared().string(QStringLiteral("pay.store.receiptPrivateKey")).toLatin1();
    return !key.isEmpty() && !RsaSigner::sign(QByteArrayLiteral("receipt"), key, RsaSigner::Hash::Sha256).isEmpty();
}

void AppStore::requestProducts(const QStringList& identifiers, ProductsResult result)
{
    // One-shot: the flag is read and cleared here, so only the next request fails.
    const bool fail = m_failNextRequest;
    m_failNextRequest = false;
    QList<Product> products;
    const QVariantMap catalogue = kit::Settings::shared().value(QStringLiteral("pay.store.products")).toMap();
    // Walks the catalogue rather than the request, so products come in catalogue key order,
    // unknown identifiers are dropped, and a duplicate request entry yields one product.
    for (auto it = catalogue.constBegin(); it != catalogue.constEnd(); ++it)
        if (identifiers.contains(it.key()))
            products.append(catalogueProduct(it.key()));
    // On failure the products found are discarded, and result gets an empty list with true.
    kit::Clock::shared().afterDelay(this, 0, [result, products, fail] {
        if (result)
            result(fail ? QList<Product>() : products, fail);
    });
}

void AppStore::addPayment(const QString& productIdentifier, const QString& accountToken, PaymentResult result)
{
    const Product product = catalogueProduct(productIdentifier);
    // An unknown product still reaches decide, but only a known one can be purchased.
    const bool known = !product.productIdentifier.isEmpty();
    // A store that cannot sign a receipt (no key, or a key that signs nothing) cannot prove a purchase: it
    // charges nothing and the payment fails.
    if (!canMakePayments()) {
        kit::logWarning(QStringLiteral("App Store | no store key: nothing is sold"));
        // Marked unavailable; no file is touched.
        Transaction transaction;
        transaction.productIdentifier = productIdentifier;
        transaction.accountToken = accountToken;
        transaction.unavailable = true;
        kit::Clock::shared().afterDelay(this, 0, [result, transaction] {
            if (result)
                result(transaction);
        });
        return;
    }
    // The price is shown with two decimals, e.g. 6 shows as ¥6.00.
    const QString name = product.localizedTitle.isEmpty() ? QStringLiteral("充值") : product.localizedTitle;
    QPointer<AppStore> self(this);
    decide(QStringLiteral("App Store"),
           known ? QStringLiteral("购买 %1 ¥%2").arg(name, QString::number(product.price, 'f', 2)) : QStringLiteral("无法购买"),
           [self, productIdentifier, accountToken, result, known](Outcome outcome) {
               if (!self)
                   return;
               Transaction transaction;
               transaction.productIdentifier = productIdentifier;
               transaction.accountToken = accountToken;
               // Pay on an unknown product falls to the else branch, where cancelled stays false.
               if (outcome == Outcome::Pay && known) {
                   transaction.state = Transaction::State::Purchased;
                   transaction.transactionDate = QDateTime::currentDateTime();
                   // A 16-digit id: 10^15 plus a value below 899999999999999, so it lies between
                   // 1000000000000000 and 1899999999999998.
                   transaction.transactionIdentifier = QString::number(
                       1000000000000000LL + qint64(QRandomGenerator::global()->bounded(899999999999999LL)));
                   // The receipt is written first; then the unfinished list is read fresh from
                   // disk and rewritten with this transaction appended.
                   self->appendToReceipt(transaction);
                   QList<Transaction> unfinished = self->unfinishedTransactions();
                   unfinished.append(transaction);
                   self->writeUnfinished(unfinished);
               } else {
                   transaction.cancelled = outcome == Outcome::Cancel;
               }
               if (result)
                   result(transaction);
           });
}

// unfinished.json sits beside the receipt, so it moves with a changed receipt path.
QString AppStore::unfinishedPath() const
{
    return QDir(QFileInfo(appStoreReceiptPath()).absolutePath()).filePath(QStringLiteral("unfinished.json"));
}

// A missing file, or content that is not a JSON array, gives an empty list. Entries without
// transaction_id are dropped, and every loaded entry counts as Purchased.
QList<AppStore::Transaction> AppStore::unfinishedTransactions() const
{
    QList<Transaction> out;
    QFile file(unfinishedPath());
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject o = v.toObject();
        Transaction t;
        t.state = Transaction::State::Purchased;
        t.productIdentifier = o.value(QStringLiteral("product_id")).toString();
        t.transactionIdentifier = o.value(QStringLiteral("transaction_id")).toString();
        t.accountToken = o.value(QStringLiteral("account_token")).toString();
        bool dated = false;
        // The date is stored as a decimal string of milliseconds; an empty or non-numeric value
        // leaves the date invalid.
        const qint64 ms = o.value(QStringLiteral("purchase_date_ms")).toString().toLongLong(&dated);
        if (dated)
            t.transactionDate = QDateTime::fromMSecsSinceEpoch(ms);
        if (!t.transactionIdentifier.isEmpty())
            out.append(t);
    }
    return out;
}

// Removes every entry with that id, and rewrites the file only if something was removed; an
// unknown id touches nothing.
void AppStore::finishTransaction(const QString& transactionIdentifier)
{
    QList<Transaction> unfinished = unfinishedTransactions();
    const qsizetype before = unfinished.size();
    unfinished.removeIf([&](const Transaction& t) { return t.transactionIdentifier == transactionIdentifier; });
    if (unfinished.size() != before)
        writeUnfinished(unfinished);
}

void AppStore::writeUnfinished(const QList<Transaction>& transactions)
{
    QJsonArray list;
    for (const Transaction& t : transactions)
        list.append(QJsonObject{{QStringLiteral("product_id"), t.productIdentifier},
                                {QStringLiteral("transaction_id"), t.transactionIdentifier},
                                {QStringLiteral("account_token"), t.accountToken},
                                {QStringLiteral("purchase_date_ms"), t.transactionDate.isValid()
                                     ? QString::number(t.transactionDate.toMSecsSinceEpoch()) : QString()}});
    const QString path = unfinishedPath();
    // QSaveFile writes a temporary file in the target directory, so that directory must exist
    // first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        kit::logWarning(QStringLiteral("App Store | cannot keep the unfinished purchases"));
        return;
    }
    // The old file is replaced only when commit succeeds, so a failed write leaves the previous
    // list in place.
    file.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!file.commit())
        kit::logWarning(QStringLiteral("App Store | cannot keep the unfinished purchases"));
}

// Reads the existing payload's in_app array and appends one entry. The whole payload is then
// re-signed with SHA-256 and the file rewritten. Returns false without writing when signing yields
// nothing.
bool AppStore::appendToReceipt(const Transaction& transaction)
{
    const QByteArray key = kit::Settings::shared().string(QStringLiteral("pay.store.receiptPrivateKey")).toLatin1();
    const QString path = appStoreReceiptPath();
    QJsonArray inApp;
    QFile old(path);
    if (old.open(QIODevice::ReadOnly)) {
        const QJsonObject receipt = QJsonDocument::fromJson(old.readAll()).object();
        // The file holds a Base64 payload and signature, and the payload is JSON with bundle_id
        // and in_app. A missing or unparsable receipt starts a fresh in_app list.
        const QByteArray payload = QByteArray::fromBase64(receipt.value(QStringLiteral("payload")).toString().toLatin1());
        inApp = QJsonDocument::fromJson(payload).object().value(QStringLiteral("in_app")).toArray();
    }
    // Every value is a string: quantity is always "1", and the date is in milliseconds since the
    // epoch.
    inApp.append(QJsonObject{{QStringLiteral("product_id"), transaction.productIdentifier},
                             {QStringLiteral("transaction_id"), transaction.transactionIdentifier},
                             {QStringLiteral("purchase_date_ms"), QString::number(transaction.transactionDate.toMSecsSinceEpoch())},
                             {QStringLiteral("quantity"), QStringLiteral("1")},
                             {QStringLiteral("app_account_token"), transaction.accountToken}});
    const QByteArray payload =
        QJsonDocument(QJsonObject{{QStringLiteral("bundle_id"), kBundleId}, {QStringLiteral("in_app"), inApp}})
            .toJson(QJsonDocument::Compact);
    // The signature covers the exact compact payload bytes, which are stored Base64-encoded so
    // they can be checked unchanged.
    const QByteArray signature = RsaSigner::sign(payload, key, RsaSigner::Hash::Sha256);
    if (signature.isEmpty()) {
        kit::logWarning(QStringLiteral("App Store | no store key: the receipt is not written"));
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        kit::logWarning(QStringLiteral("App Store | cannot write the receipt"));
        return false;
    }
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("payload"), QString::fromLatin1(payload.toBase64())},
                                         {QStringLiteral("signature"), QString::fromLatin1(signature.toBase64())}})
                   .toJson(QJsonDocument::Compact));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.commit();
}

} // namespace sdk
