#pragma once
#include "devserver/http/World.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <utility>

namespace devserver {

// The account and wallet methods of the local API over the one world: phone binding, the profile, the Alipay
// account, withdrawals, recharge orders (Alipay, WeChat Pay), the payment providers' notices, in-app
// purchase receipts, upload tokens and the three record lists (recharges, withdrawals, gifts), paged by
// `lastid` (newest first, 15 to a page, a further page holding the records below that id).
//
// A paid order credits the package's coins to the user's balance once and is announced by recharged().
// Receipts must carry the store's signature (setting "pay.store.receiptPublicKey"); each
// transaction is credited once.
class WalletDesk : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 15;
    // A withdrawal of the same amount to the same account within this time of the last one is refused as
    // the same request sent twice.
    static constexpr qint64 kRepeatWindowMs = 10000;

    explicit WalletDesk(World* world);

    struct Order {
        QString id;           // out_trade_no / order_id
        QString prepayId;     // WeChat Pay
        QString userId;
        QString itemId;
        QString payType;      // "alipay", "wxpay"
        QString money;        // the package's price text
        qint64 gold = 0;
        bool paid = false;
    };
    const QHash<QString, Order>& orders() const { return m_orders; }
    const QHash<QString, QJsonArray>& payLog() const { return m_payLog; }
    const QHash<QString, QJsonArray>& cashLog() const { return m_cashLog; }
    const QHash<QString, QJsonArray>& giftLog() const { return m_giftLog; }

    // Record lists of a user, newest first (tests and other method groups add to them).
    QJsonObject addPayRecord(const QString& userId, const QString& type, const QString& money, qint64 gold);
    QJsonObject addCashRecord(const QString& userId, const QString& money, int status);
    QJsonObject addGiftRecord(const QString& userId, const World::User& other, int giftId, qint64 points);

    // The orders, record lists and credited transactions as rows of the world's store, and back.
    void saveTo(WorldStore::Rows& rows) const;
    void loadFrom(const WorldStore::Rows& rows);

Q_SIGNALS:
    // A recharge credited the user's balance (the game server tells the user's client).
    void recharged(const QString& userId, qint64 gold);

private:
    void install();
    World::User* session(const World::Call& call, World::Reply& refusal);
    QJsonObject item(const QString& itemId) const;
    World::Reply credit(Order& order);
    World::Reply page(const QString& userId, const QHash<QString, QJsonArray>& lists, const World::Call& call) const;
    World::Reply checkReceipt(World::User& user, const QString& text);
    QString nextRecordId() { return QString::number(m_nextRecordId++); }

    World* m_world;
    QHash<QString, Order> m_orders;               // by order id
    QHash<QString, QString> m_prepay;             // prepay id -> order id
    QHash<QString, QJsonArray> m_payLog;          // user id -> recharges, newest first
    QHash<QString, QJsonArray> m_cashLog;         // user id -> withdrawals
    QHash<QString, QJsonArray> m_giftLog;         // user id -> gifts received (anchor) or sent (viewer)
    QSet<QString> m_transactions;                 // in-app transactions credited
    QHash<QString, std::pair<QString, qint64>> m_lastWithdrawal;   // user id -> (account|amount, ms since 1970)
    int m_nextRecordId = 1000;
};

} // namespace devserver
