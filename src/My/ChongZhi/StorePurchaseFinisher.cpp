#include "My/ChongZhi/StorePurchaseFinisher.h"

#include "Http/Core.h"
#include "Http/LoginSceneModel.h"
#include "My/ChongZhi/InAppPurchase.h"
#include "My/ChongZhi/RechargeCredit.h"
#include "Utils/HMTool.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"
#include "sdk/AppStore.h"

#include "kit/Clock.h"
#include "kit/NotificationCenter.h"

#include <QStringList>

StorePurchaseFinisher& StorePurchaseFinisher::shared()
{
    static StorePurchaseFinisher* instance = new StorePurchaseFinisher();
    return *instance;
}

void StorePurchaseFinisher::watch()
{
    if (m_watching)
        return;
    m_watching = true;
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    // On the next turn: the login that announced itself finishes its own steps first.
    center.addObserver(this, LoginSceneModel::kLoginDidSucceedNotification, [this](const kit::Notification&) {
        kit::Clock::shared().afterDelay(this, 0, [this] {
            if (!sdk::AppStore::shared().unfinishedTransactions().isEmpty())
                finishPending();
        });
    });
    center.addObserver(this, HMTool::kNetworkStatusChange, [this](const kit::Notification& n) {
        if (n.object.toString() == HMTool::kNetworkReachable && !sdk::AppStore::shared().unfinishedTransactions().isEmpty())
            finishPending();
    });
}

void StorePurchaseFinisher::finishPending(Done done)
{
    if (done)
        m_next.append(std::move(done));
    if (m_checking) {
        m_again = true;
        return;
    }
    check();
}

void StorePurchaseFinisher::check()
{
    m_again = false;
    m_current = std::exchange(m_next, {});
    QStringList covered;
    for (const sdk::AppStore::Transaction& t : sdk::AppStore::shared().unfinishedTransactions())
        covered.append(t.transactionIdentifier);
    if (covered.isEmpty()) {
        // Nothing waits: an earlier check finished them.
        ended(Outcome::Credited, covered, {}, {});
        return;
    }
    const QString receipt = InAppPurchase::receiptBase64();
    if (receipt.isEmpty() || SessionProvider::token().isEmpty()) {
        ended(Outcome::Waiting, covered, {}, {});
        return;
    }
    m_checking = true;
    QPointer<StorePurchaseFinisher> self(this);
    Core* core = Core::current();
    core->sendTracked(
        [&] {
            return core->applepay_check_with_receipt(
                receipt, 0, false,
                [self, covered](const QJsonValue& code, const QJsonValue& value, const QString& message) {
                    if (!self)
                        return;
                    const qint64 c = Core::codeValue(code);
                    if (c == 200)
                        self->ended(Outcome::Credited, covered, value.toObject(), {});
                    else if (code.isUndefined() || c >= 500)
                        self->ended(Outcome::Waiting, covered, {}, {});
                    else
                        self->ended(Outcome::Refused, covered, {}, message);
                });
        },
        [self, covered] {
            if (self)
                self->ended(Outcome::Waiting, covered, {}, {});
        });
}

void StorePurchaseFinisher::ended(Outcome outcome, const QStringList& covered, const QJsonObject& confirmation,
                                  const QString& message)
{
    m_checking = false;
    if (outcome != Outcome::Waiting && (!covered.isEmpty() || !m_current.isEmpty())) {
        // The server's word is in: these purchases are done with, credited once or refused for good.
        for (const QString& id : covered)
            sdk::AppStore::shared().finishTransaction(id);
        if (outcome == Outcome::Credited)
            RechargeCredit::apply(confirmation);
    }
    const QList<Done> callers = std::exchange(m_current, {});
    for (const Done& done : callers)
        done(outcome, confirmation, message);
    if (callers.isEmpty() && !covered.isEmpty()) {
        if (outcome == Outcome::Credited)
            Tools::showMessageWithTitle(kCredited, QStringLiteral(""), Tools::Success);
        else if (outcome == Outcome::Refused && !message.isEmpty())
            Tools::showMessageWithTitle(message, QStringLiteral(""), Tools::Error);
    }
    if (m_again || !m_next.isEmpty()) {
        check();
        return;
    }
    if (outcome == Outcome::Waiting) {
        scheduleRetry();
    } else if (sdk::AppStore::shared().unfinishedTransactions().isEmpty()) {
        m_retryMs = kRetryFirstMs;
        kit::Clock::shared().cancel(std::exchange(m_retry, 0));
    }
}

void StorePurchaseFinisher::scheduleRetry()
{
    if (m_retry != 0)
        return;
    const qint64 delay = m_retryMs;
    m_retryMs = qMin(m_retryMs * 2, kRetryMaxMs);
    m_retry = kit::Clock::shared().afterDelay(this, delay, [this] {
        m_retry = 0;
        if (!sdk::AppStore::shared().unfinishedTransactions().isEmpty())
            finishPending();
    });
}
