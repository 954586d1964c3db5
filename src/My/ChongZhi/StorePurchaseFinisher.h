#pragma once
#include "My/ChongZhi/RechargeWaiter.h"
#include "sdk/AppStore.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

// Finishes the in-app store's charged purchases once the server has credited them, each exactly once, and
// each under the account that bought it.
//
// A purchase the store charged stays unfinished in the store until a receipt check ("applepay_check") has
// the server's word on it: credited (also when an earlier check credited it and its answer was lost), or
// refused for good (a 4xx code). While there is no word (no network, no session, the server unreachable or
// failing, a receipt that cannot be read yet) the purchase waits and is checked again (RechargeWaiter). One
// check runs at a time; the receipt holds every purchase, so one credited answer finishes every purchase of
// the account that was unfinished when it was sent.
//
// A purchase is checked only while its buyer (the account token the store keeps with it) is signed in: a
// purchase of another account on the device waits for that account's next login, and the server credits
// each purchase to its buyer only. A credited check writes the server's balance into the session
// (RechargeCredit) while its buyer is still the one signed in. The purchase in front of the user hears the
// outcome through its closure; a purchase finished in the background, or whose screen was left meanwhile,
// tells the user by a banner ("充值成功", or the server's reason).
class StorePurchaseFinisher : public RechargeWaiter {
    Q_OBJECT
public:
    enum class Outcome { Credited, Refused, Waiting };
    // confirmation: the credited check's reply value; message: the server's reason of a refusal. Answers
    // whether it told the user (false: its screen is gone, and the finisher tells him).
    using Done = std::function<bool(Outcome outcome, const QJsonObject& confirmation, const QString& message)>;

    static StorePurchaseFinisher& shared();

    // Checks the store's unfinished purchases now, or right after the check on its way. done, when given,
    // hears the outcome of the check that covers the purchases unfinished at this call.
    void finishPending(Done done = {});
    // The purchases of the signed-in account that the store charged and that are not finished yet (the
    // server has not credited them, or its word has not come), oldest first: from the charge on, the user
    // reads that each is being processed. Every change is told (PendingRecharges::kChangedNotification).
    QList<sdk::AppStore::Transaction> unconfirmed() const;

protected:
    bool hasWaiting() const override { return !waiting().isEmpty(); }
    void checkWaiting() override { finishPending(); }

private:
    explicit StorePurchaseFinisher(QObject* parent = nullptr) : RechargeWaiter(parent) {}
    // The unfinished purchases of the signed-in account (none without a session).
    static QStringList waiting();
    void check();
    void ended(Outcome outcome, const QString& buyer, const QStringList& covered, const QJsonObject& confirmation,
               const QString& message);
    // Tells the recharge screens when the unfinished purchases are not those told last.
    void tellChanges();

    bool m_checking = false;
    // Callers of the check on its way, and of the next one.
    QList<Done> m_current;
    QList<Done> m_next;
    bool m_again = false;
    // The unfinished purchases told last.
    QStringList m_told;
};
