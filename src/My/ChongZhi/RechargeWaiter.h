#pragma once
#include <QObject>
#include <QString>

// What the recharges that wait for the server's word share: the in-app store's charged purchases
// (StorePurchaseFinisher) and the payment applications' orders the server has not confirmed yet
// (PendingChargeOrders). While something of the signed-in account waits, it is checked again when a login
// succeeds (at launch too), when the network comes back, and after a pause that grows from kRetryFirstMs to
// kRetryMaxMs. The user reads that such a recharge is being processed (kWaitingTitle, kWaitingMessage),
// never that it failed.
class RechargeWaiter : public QObject {
    Q_OBJECT
public:
    static inline const QString kCredited = QStringLiteral("充值成功");
    static inline const QString kWaitingTitle = QStringLiteral("充值处理中");
    static inline const QString kWaitingMessage = QStringLiteral("支付已完成，金币将在连接服务器后自动到账");
    static constexpr qint64 kRetryFirstMs = 10000;
    static constexpr qint64 kRetryMaxMs = 60000;

    // Starts listening for the moments to check (a login, the network back); once.
    void watch();
    // Checks now what of the signed-in account waits, if anything does.
    void checkNow()
    {
        if (hasWaiting())
            checkWaiting();
    }

protected:
    explicit RechargeWaiter(QObject* parent = nullptr) : QObject(parent) {}

    // Whether something of the signed-in account waits, and a check of what waits.
    virtual bool hasWaiting() const = 0;
    virtual void checkWaiting() = 0;
    // After a check: a check again after the next pause while something waits, else none (and the next
    // pause is the first again).
    void retryIfWaiting();

private:
    bool m_watching = false;
    int m_retry = 0;
    qint64 m_retryMs = kRetryFirstMs;
};
