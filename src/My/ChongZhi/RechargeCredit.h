#pragma once
#include <QJsonObject>
#include <QObject>
#include <QString>

// The one place where a recharge the server has credited reaches the session's balance, whichever screen is
// in front, also none: the payment applications' success ("paySuccess", also when it comes after the
// payment screen was left) and the store's credited receipt checks (StorePurchaseFinisher).
//
// The balance becomes the server's total, never the package added here: the game link's "updatechips" may
// have written that total already, and adding would count the coins twice. The total is the confirming
// reply's "member_gold" when it carries one, else the user record's ("user_info"), and goes into the
// session's balance (SessionProvider::balance, which every view of it follows). A record that comes after the
// session changed, or does not come, leaves the balance to the next update. Every credit says so
// (kRechargedNotification, no object): the recharge records are one longer.
class RechargeCredit : public QObject {
    Q_OBJECT
public:
    static inline const QString kRechargedNotification = QStringLiteral("RechargeCreditRecharged");

    static RechargeCredit& shared();

    // Starts applying the payment applications' successes; once, at launch.
    void watch();
    // Applies one credited recharge; confirmation: the confirming reply's value (empty for "paySuccess").
    static void apply(const QJsonObject& confirmation = {});

private:
    explicit RechargeCredit(QObject* parent = nullptr) : QObject(parent) {}

    bool m_watching = false;
};
