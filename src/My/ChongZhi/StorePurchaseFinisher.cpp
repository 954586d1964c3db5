/*
 * Finishes the signed-in account's unfinished store purchases once a single receipt check gets the
 * server's answer. finishPending shows the current list at once, queues the caller's closure in
 * m_next, and starts check unless one is running, in which case m_again asks for another round.
 * check moves m_next into m_current, takes the buyer and the transaction ids waiting at that
 * moment, and sends the receipt. ended finishes those ids on a definite answer, answers every
 * closure, and shows a banner if none told the user. It then starts the next check or hands over
 * to retryIfWaiting.
 */
#include "My/ChongZhi/StorePurchaseFinisher.h"

#include "Http/Core.h"
#include "Login/Model/LoginModel.h"
#include "My/ChongZhi/InAppPurchase.h"
#include "My/ChongZhi/PendingRecharges.h"
#include "My/ChongZhi/RechargeCredit.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"
#include "sdk/AppStore.h"

#include "kit/Clock.h"

#include <QStringList>

StorePurchaseFinisher& StorePurchaseFinisher::shared()
{
    // Created on the first call and never deleted; C++ initialises this static once, even if first
    // calls overlap.
    static StorePurchaseFinisher* instance = new StorePurchaseFinisher();
    return *instance;
}

void StorePurchaseFinisher::finishPending(Done done)
{
    // A purchase just charged is in view at once, while its check runs.
    tellChanges();
    // The closure joins m_next rather than m_current: a check already on its way took its list of
    // purchases before this call, so this caller hears the following check.
    if (done)
        m_next.append(std::move(done));
    // One check at a time: m_again makes ended start another round as soon as the running one
    // answers.
    if (m_checking) {
        m_again = true;
        return;
    }
    check();
}

QStringList StorePurchaseFinisher::waiting()
{
    QStringList out;
    const LoginModel* session = SessionProvider::session();
    // Without a session, or with an empty ID, nothing waits, so a transaction with an empty
    // account token never matches a signed-out state.
    if (!session || session->ID.isEmpty())
        return out;
    for (const sdk::AppStore::Transaction& t : sdk::AppStore::shared().unfinishedTransactions())
        if (t.accountToken == session->ID)
            out.append(t.transactionIdentifier);
    return out;
}

QList<sdk::AppStore::Transaction> StorePurchaseFinisher::unconfirmed() const
{
    QList<sdk::AppStore::Transaction> out;
    const LoginModel* session = SessionProvider::session();
    if (!session || session->ID.isEmpty())
        return out;
    for (const sdk::AppStore::Transaction& t : sdk::AppStore::shared().unfinishedTransactions())
        if (t.accountToken == session->ID)
            out.append(t);
    return out;
}

// Lists are compared whole, order included: going from [a, b] to [b] posts one notification, and
// later calls that still see [b] post none.
void StorePurchaseFinisher::tellChanges()
{
    QStringList now = waiting();
    if (now == m_told)
        return;
    m_told = std::move(now);
    PendingRecharges::changed();
}

void StorePurchaseFinisher::check()
{
    // This check covers everything asked so far, so the request for another round is cleared and
    // the waiting closures become this check's.
    m_again = false;
    m_current = std::exchange(m_next, {});
    const LoginModel* session = SessionProvider::session();
    // The buyer is fixed now so ended can tell whether the same account is still signed in when
    // the answer arrives.
    const QString buyer = session ? session->ID : QString();
    const QStringList covered = waiting();
    // With covered empty, ended finishes nothing and shows no banner; it only answers the
    // closures.
    if (covered.isEmpty()) {
        // Nothing of this account waits: an earlier check finished them.
        ended(Outcome::Credited, buyer, covered, {}, {});
        return;
    }
    const QString receipt = InAppPurchase::receiptBase64();
    // Without a receipt or a token the purchases stay unfinished and are left to the next retry.
    if (receipt.isEmpty() || SessionProvider::token().isEmpty()) {
        ended(Outcome::Waiting, buyer, covered, {}, {});
        return;
    }
    // Set before sending, so a finishPending during the request only marks m_again.
    m_checking = true;
    QPointer<StorePurchaseFinisher> self(this);
    Core* core = Core::current();
    core->sendTracked(
        [&] {
            return core->applepay_check_with_receipt(
                receipt, 0, false,
                [self, buyer, covered](const QJsonValue& code, const QJsonValue& value, const QString& message) {
                    if (!self)
                        return;
                    // Code 200 credits with the reply object; no code at all, or 5xx such as 503,
                    // keeps waiting; any other code, such as 403, is a final refusal carrying the
                    // server's message.
                    const qint64 c = Core::codeValue(code);
                    if (c == 200)
                        self->ended(Outcome::Credited, buyer, covered, value.toObject(), {});
                    else if (code.isUndefined() || c >= 500)
                        self->ended(Outcome::Waiting, buyer, covered, {}, {});
                    else
                        self->ended(Outcome::Refused, buyer, covered, {}, message);
                });
        },
        [self, buyer, covered] {
            // The second closure of sendTracked ends the check as Waiting.
            if (self)
                self->ended(Outcome::Waiting, buyer, covered, {}, {});
        });
}

void StorePurchaseFinisher::ended(Outcome outcome, const QString& buyer, const QStringList& covered,
                                  const QJsonObject& confirmation, const QString& message)
{
    // Cleared first, so the check started at the end of this method can run.
    m_checking = false;
    // The answer of a check sent before a logout or another login is not the signed-in account's.
    const LoginModel* session = SessionProvider::session();
    // For example, a check sent for u1 that is answered after a logout and a login of u2 finishes
    // the covered purchases but credits nothing and shows no banner.
    const bool buyerSignedIn = session && !buyer.isEmpty() && session->ID == buyer;
    if (outcome != Outcome::Waiting && (!covered.isEmpty() || !m_current.isEmpty())) {
        // The server's word is in: these purchases are done with, credited once or refused for good.
        for (const QString& id : covered)
            sdk::AppStore::shared().finishTransaction(id);
        tellChanges();
        if (outcome == Outcome::Credited && buyerSignedIn)
            RechargeCredit::apply(confirmation);
    }
    bool told = false;
    // done(...) is evaluated before || told, so every closure is called even after one of them has
    // told the user.
    for (const Done& done : std::exchange(m_current, {}))
        told = done(outcome, confirmation, message) || told;
    // A banner appears only if no closure told the user, the check covered purchases, and the
    // buyer is still signed in; Waiting never shows one.
    if (!told && !covered.isEmpty() && buyerSignedIn) {
        if (outcome == Outcome::Credited)
            Tools::showMessageWithTitle(kCredited, QStringLiteral(""), Tools::Success);
        else if (outcome == Outcome::Refused && !message.isEmpty())
            Tools::showMessageWithTitle(message, QStringLiteral(""), Tools::Error);
    }
    // A caller who arrived during the check gets a fresh check at once; otherwise, any purchases
    // still waiting are left to retryIfWaiting.
    if (m_again || !m_next.isEmpty()) {
        check();
        return;
    }
    retryIfWaiting();
}
