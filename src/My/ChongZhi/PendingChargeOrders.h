#pragma once
#include "My/ChongZhi/RechargeWaiter.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The recharges paid in a payment application (Alipay, WeChat Pay) whose order the server has not confirmed
// yet. The payment screen hands each order over as it goes to the application; an answer "pending" (the
// application's notice to the server was not answered in time: the server may still credit the order)
// makes it wait, said as being processed, never as failed. A waiting order is asked about ("order_status")
// until the server knows it: paid, and so credited (the server's balance goes into the session through
// RechargeCredit, the charge is tracked and "充值成功" shows, once), or unknown to it (an order that expired
// unpaid). While it is unpaid or the server cannot be reached it waits and is asked again (RechargeWaiter).
// An order is asked about only while its buyer is signed in. The orders wait in memory: after a relaunch the
// session's balance is read from the server anyway. Every order that starts or ends waiting is told
// (PendingRecharges::kChangedNotification): the recharge screens show it as being processed.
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
    };

    static PendingChargeOrders& shared();

    // Starts following the payment applications' answers ("paySuccess", "payPending"), then the moments
    // to check (RechargeWaiter); once.
    void watch();
    // The order handed to a payment application now (the last one handed over is the one an answer is for).
    void handedOver(const Order& order);
    // The orders waiting for the server's word, oldest first.
    const QList<Order>& waitingOrders() const { return m_waiting; }

protected:
    bool hasWaiting() const override;
    void checkWaiting() override;

private:
    explicit PendingChargeOrders(QObject* parent = nullptr) : RechargeWaiter(parent) {}
    void pending();
    // Asks about the next order of the list; the last answer decides on a check again.
    void askNext(QStringList ids);
    void answered(const QString& orderId, const QJsonValue& code, const QJsonValue& value, QStringList rest);

    bool m_following = false;
    std::optional<Order> m_handedOver;
    QList<Order> m_waiting;
    bool m_checking = false;
    bool m_again = false;
};
