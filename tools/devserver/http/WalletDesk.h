#pragma once
#include "devserver/http/IdCounter.h"
#include "devserver/http/RecordBook.h"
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
// purchase receipts, upload tokens and the three record lists (recharges, withdrawals, gifts: RecordBook),
// paged by `lastid` (newest first, 15 to a page, a further page holding the records below that id). A
// user's records are kept for good; what the run's bots and test accounts add is bounded (RecordBook).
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
    // The code of "change_mobilephone" type "0" refusing to unbind a phone that is the account's only way in
    // (no social login): the application offers to change the number instead.
    static constexpr int kOnlyWayIn = 403;
    // How long the bound number's code, shown in that refusal, lets its account change the number (type "1"):
    // a session alone does not take an account's only way in.
    static constexpr qint64 kBoundPhoneProofSeconds = 600;
    using List = RecordBook::List;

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
    const RecordBook& records() const { return m_records; }
    // A user's whole list, newest first (for tests and inspection: the API reads it a page at a time).
    QJsonArray recordsOf(List list, const QString& userId) const;

    // Record lists of a user, newest first (tests and other method groups add to them). A gift's record, in
    // the list of the sender and of the anchor alike, names the other one and is the sender's doing.
    // A recharge's record names its payment as the paying application knows it ("order_id": the Alipay
    // order id, the WeChat Pay prepay id, the store's transaction id).
    QJsonObject addPayRecord(const QString& userId, const QString& type, const QString& money, qint64 gold,
                             const QString& orderId = QString());
    QJsonObject addCashRecord(const QString& userId, const QString& money, int status);
    QJsonObject addGiftRecord(const QString& userId, const World::User& other, const QString& senderId, int giftId,
                              qint64 points);

    // The orders, the records (RecordBook) and the credited transactions as rows of the world's store: all
    // of them, one row's content, one row put into memory (none: removed); stored(): the world's commit
    // stored them.
    static bool ownsKind(QStringView kind, const QString& id);
    void saveTo(WorldStore::Rows& rows) const;
    std::optional<QByteArray> rowData(QStringView kind, const QString& id) const;
    void loadRow(QStringView kind, const QString& id, const std::optional<QByteArray>& data);
    void clear();
    void stored() { m_records.stored(); }
    // Makes the next record id greater than every id of a stored record (`highestStored`, and the run's
    // records in memory), so that no new record takes an old one's place (a world edited or damaged by hand);
    // the record id it raised the next one from, or -1 when it was above them already.
    qint64 keepRecordIdsAbove(qint64 highestStored);
    // Whether `count` new records can be made: what would make them is refused once the ids are used up,
    // with the code 507 and this reason.
    bool hasRecordIdsLeft(int count) const { return m_recordIds.hasLeft(count); }
    static inline const QString kNoRecordIdLeftMessage = QStringLiteral("记录编号已用尽，无法记账");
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
    // Adds a record under the next id; only while hasRecordIdsLeft(), which the call asks before it changes
    // anything.
    QJsonObject addRecord(List list, const QString& userId, const QString& makerId, QJsonObject record);
    static World::Reply noRecordIdLeft();
    World::Reply checkReceipt(World::User& user, const QString& text);
    qint64 now() const;

    World* m_world;
    QHash<QString, Order> m_orders;               // by order id
    QHash<QString, QString> m_prepay;             // prepay id -> order id
    QMultiMap<qint64, QString> m_unpaidSince;     // creation time -> id of an order made unpaid
    RecordBook m_records;                         // recharges, withdrawals, gifts received (anchor) or sent
    QSet<QString> m_transactions;                 // in-app transactions credited
    QHash<QString, std::pair<QString, qint64>> m_lastWithdrawal;   // user id -> (account|amount, ms since 1970)
    IdCounter m_recordIds{1000};
    std::function<qint64()> m_clock;
    QHash<QString, qint64> m_boundPhoneProven;    // user id -> when the code of his bound number was shown
};

} // namespace devserver
