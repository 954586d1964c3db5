#pragma once
#include "My/ChongZhi/RechargeWaiter.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The recharges paid in a payment application (Alipay, WeChat Pay) whose order the server has not confirmed
// yet. The payment screen hands each order over as it goes to the application. From the moment the user
// confirms the payment there, the order waits, said as being processed, never as failed, until the
// application's answer: paid (the server credited it), not made (failed, refused, cancelled), or "pending"
// (the application's notice to the server was not answered in time: the server may still credit the
// order). Each answer names its order. A pending order is asked about ("order_status") until the server
// knows it: paid, and so credited (the server's balance goes into the session through RechargeCredit, the
// charge is tracked and "充值成功" shows, once), or unknown to it (an order that expired unpaid). While it is
// unpaid or the server cannot be reached it waits and is asked again (RechargeWaiter). An order is asked
// about, shown and credited only while its buyer is signed in, and settled only by the answer to an ask made
// with his session. Every order that starts or ends waiting is told (PendingRecharges::kChangedNotification):
// the recharge screens show it as being processed.
//
// A waiting order outlives the application: from the user's confirmation until the server's word it is kept
// in a file readable by the user alone (storePath()), read again at the next launch (watch()), where it
// waits as one whose application will not answer any more: it is asked about.
class PendingChargeOrders : public RechargeWaiter {
    Q_OBJECT
public:
    struct Order {
        QString orderId;      // the server's order id (Alipay) or prepay id (WeChat Pay)
        QString buyer;        // the signed-in account's id when it was paid
        QString trackingId;   // the analytics order id of the payment screen
        double amount = 0;    // the package's price
        QString payType;      // "支付宝", "微信"
        QString coins;        // the package's coins
        QDateTime paidAt;     // when it was handed to the payment application
        // The application's answer came ("pending"): the server is asked about it.
        bool answered = false;
    };
    // The orders handed over whose application has not answered yet, at most (the oldest are forgotten).
    static constexpr int kMaxWithApplications = 8;

    static PendingChargeOrders& shared();

    // Starts following the payment applications' answers ("paySuccess", "payPending", "payNotMade"), then
    // the moments to check (RechargeWaiter); once.
    void watch();
    // The order handed to a payment application now.
    void handedOver(const Order& order);
    // The user confirmed the payment of the order in its application: it waits from now on.
    void confirmed(const QString& orderId);
    // The orders waiting for the server's word, oldest first.
    const QList<Order>& waitingOrders() const { return m_waiting; }

    // The file of the waiting orders: in the application's data folder unless another is used.
    QString storePath() const;
    // Starts afresh on the file at path (empty: the application's), as a new run does: what waits in memory
    // is forgotten, as are the asks in flight, and the file is read at the next login (or the next payment).
    // Gives the file used before.
    QString useStore(const QString& path);

protected:
    bool hasWaiting() const override;
    void checkWaiting() override;

private:
    enum class Answer { Paid, Pending, NotMade };

    explicit PendingChargeOrders(QObject* parent = nullptr) : RechargeWaiter(parent) {}
    void applicationAnswered(Answer answer, const QString& orderId);
    // Takes the handed-over order the answer names (the latest one when it names none).
    std::optional<Order> takeWithApplication(const QString& orderId);
    // Asks about the next order of the list; the last answer decides on a check again.
    void askNext(QStringList ids);
    // askedAs: the account whose session asked.
    void answered(const QString& orderId, const QString& askedAs, const QJsonValue& code, const QJsonValue& value,
                  QStringList rest);
    // Reads the kept orders once per run, before anything changes what waits.
    void load();
    // Writes what waits (every account's) into the file.
    void keep();

    bool m_following = false;
    QString m_path;
    bool m_loaded = false;
    QList<Order> m_withApplications;
    QList<Order> m_waiting;
    bool m_checking = false;
    bool m_again = false;
    // Counts the runs (useStore): an answer to an ask of an earlier one is not heard.
    int m_run = 0;
};
