#pragma once
#include "devserver/http/World.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMultiMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace devserver {

// The account and wallet methods of the local API over the one world: phone binding, the profile, the Alipay
// account, withdrawals, recharge orders (Alipay, WeChat Pay), the payment providers' notices, in-app
// purchase receipts, upload tokens and the three record lists (recharges, withdrawals, gifts), paged by
// `lastid` (newest first, 15 to a page, a further page holding the records below that id). Each list of each
// user keeps its newest kMaxRecords records: a new one ends the oldest beyond them (the live world's bots
// send gifts all day long).
//
// A paid order credits the package's coins to the user's balance once and is announced by recharged()
// once the credit is stored. An order left unpaid expires after kUnpaidOrderSeconds (as the providers close
// theirs). Receipts must carry the store's signature (setting "pay.store.receiptPublicKey"); each
// transaction is credited once.
class WalletDesk : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 15;
    // A withdrawal of the same amount to the same account within this time of the last one is refused as
    // the same request sent twice.
    static constexpr qint64 kRepeatWindowMs = 10000;
    static constexpr qint64 kUnpaidOrderSeconds = 2 * 3600;
    // Records kept in each list of a user (two pages).
    static constexpr int kMaxRecords = 30;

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
        qint64 created = 0;   // seconds since the epoch
    };
    const QHash<QString, Order>& orders() const { return m_orders; }
    const QHash<QString, QJsonArray>& payLog() const { return m_payLog; }
    const QHash<QString, QJsonArray>& cashLog() const { return m_cashLog; }
    const QHash<QString, QJsonArray>& giftLog() const { return m_giftLog; }

    // Record lists of a user, newest first (tests and other method groups add to them).
    QJsonObject addPayRecord(const QString& userId, const QString& type, const QString& money, qint64 gold);
    QJsonObject addCashRecord(const QString& userId, const QString& money, int status);
    QJsonObject addGiftRecord(const QString& userId, const World::User& other, int giftId, qint64 points);

    // The orders, the records (one row each, "<list>/<user id>/<record id>") and the credited transactions
    // as rows of the world's store: all of them, one row's content, one row put into memory (none: removed).
    static bool ownsKind(QStringView kind, const QString& id);
    void saveTo(WorldStore::Rows& rows) const;
    std::optional<QByteArray> rowData(QStringView kind, const QString& id) const;
    void loadRow(QStringView kind, const QString& id, const std::optional<QByteArray>& data);
    void clear();
    // Drops the unpaid orders older than kUnpaidOrderSeconds.
    void expireOrders();
    // The clock of the orders' times, in seconds since the epoch (tests move it); the system's unless set.
    void setClock(std::function<qint64()> secondsSinceEpoch) { m_clock = std::move(secondsSinceEpoch); }

Q_SIGNALS:
    // A recharge credited the user's balance (the game server tells the user's client).
    void recharged(const QString& userId, qint64 gold);

private:
    void install();
    World::User* session(const World::Call& call, World::Reply& refusal);
    QJsonObject item(const QString& itemId) const;
    World::Reply credit(Order& order);
    // The order of a provider's notice, unless it expired.
    Order* liveOrder(const QString& orderId);
    // A new order, kept in the world.
    Order& addOrder(Order order);
    void dropOrder(const QString& orderId);
    QHash<QString, QJsonArray>* log(QStringView kind);
    const QHash<QString, QJsonArray>* log(QStringView kind) const;
    QJsonObject addRecord(QStringView kind, const QString& userId, QJsonObject record);
    World::Reply page(const QString& userId, const QHash<QString, QJsonArray>& lists, const World::Call& call) const;
    World::Reply checkReceipt(World::User& user, const QString& text);
    QString nextRecordId() { return QString::number(m_nextRecordId++); }
    qint64 now() const;

    World* m_world;
    QHash<QString, Order> m_orders;               // by order id
    QHash<QString, QString> m_prepay;             // prepay id -> order id
    QMultiMap<qint64, QString> m_unpaidSince;     // creation time -> id of an order made unpaid
    QHash<QString, QJsonArray> m_payLog;          // user id -> recharges, newest first
    QHash<QString, QJsonArray> m_cashLog;         // user id -> withdrawals
    QHash<QString, QJsonArray> m_giftLog;         // user id -> gifts received (anchor) or sent (viewer)
    QSet<QString> m_transactions;                 // in-app transactions credited
    QHash<QString, std::pair<QString, qint64>> m_lastWithdrawal;   // user id -> (account|amount, ms since 1970)
    int m_nextRecordId = 1000;
    std::function<qint64()> m_clock;
};

} // namespace devserver
