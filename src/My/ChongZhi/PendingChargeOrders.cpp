#include "My/ChongZhi/PendingChargeOrders.h"

#include "App/AppDelegate.h"
#include "Http/Core.h"
#include "Login/Model/LoginModel.h"
#include "My/ChongZhi/PendingRecharges.h"
#include "My/ChongZhi/RechargeCredit.h"
#include "Utils/HMTool.h"
#include "Utils/KXLogger.h"
#include "Utils/SessionProvider.h"
#include "Utils/TalkingDataTracking.h"
#include "Utils/Tools.h"

#include "Http/LoginSceneModel.h"

#include "kit/NotificationCenter.h"
#include "kit/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QStandardPaths>
#include <algorithm>

namespace PendingChargeOrdersDetail {

QString signedInId()
{
    const LoginModel* session = SessionProvider::session();
    return session ? session->ID : QString();
}

} // namespace PendingChargeOrdersDetail

PendingChargeOrders& PendingChargeOrders::shared()
{
    static PendingChargeOrders* instance = new PendingChargeOrders();
    return *instance;
}

void PendingChargeOrders::watch()
{
    RechargeWaiter::watch();
    if (m_following)
        return;
    m_following = true;
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    const std::pair<QString, Answer> answers[] = {{AppDelegate::kPaySuccess, Answer::Paid},
                                                  {AppDelegate::kPayPending, Answer::Pending},
                                                  {AppDelegate::kPayNotMade, Answer::NotMade}};
    for (const auto& [name, answer] : answers)
        center.addObserver(this, name, [this, answer](const kit::Notification& n) {
            applicationAnswered(answer, n.object.toString());
        });
    // The orders an earlier run kept wait again from the launch on, shown to the session kept from that run
    // even while the server is away; after a fresh start of the file (useStore), from the next login on (the
    // check of a login follows on the next turn: RechargeWaiter).
    center.addObserver(this, LoginSceneModel::kLoginDidSucceedNotification, [this](const kit::Notification&) {
        load();
    });
    load();
}

QString PendingChargeOrders::storePath() const
{
    if (!m_path.isEmpty())
        return m_path;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Recharge/pending_orders.json"));
}

QString PendingChargeOrders::useStore(const QString& path)
{
    const QString before = m_path;
    m_path = path;
    m_loaded = false;
    m_withApplications.clear();
    const bool hadWaiting = !m_waiting.isEmpty();
    m_waiting.clear();
    // The asks of the run before are no more: their answers are not heard, and no check waits for them.
    ++m_run;
    m_checking = false;
    m_again = false;
    retryIfWaiting();
    if (hadWaiting)
        PendingRecharges::changed();
    return before;
}

void PendingChargeOrders::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    QFile file(storePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    bool added = false;
    for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject o = v.toObject();
        Order order;
        order.orderId = o.value(QStringLiteral("order_id")).toString();
        order.buyer = o.value(QStringLiteral("buyer")).toString();
        order.trackingId = o.value(QStringLiteral("tracking_id")).toString();
        order.amount = o.value(QStringLiteral("amount")).toDouble();
        order.payType = o.value(QStringLiteral("pay_type")).toString();
        order.coins = o.value(QStringLiteral("coins")).toString();
        order.paidAt = QDateTime::fromMSecsSinceEpoch(qint64(o.value(QStringLiteral("paid_at_ms")).toDouble()));
        // Its application's answer will not come in this run: the server is asked.
        order.answered = true;
        const bool known = std::any_of(m_waiting.cbegin(), m_waiting.cend(),
                                       [&](const Order& w) { return w.orderId == order.orderId; });
        if (order.orderId.isEmpty() || order.buyer.isEmpty() || known)
            continue;
        m_waiting.append(order);
        added = true;
    }
    if (added)
        PendingRecharges::changed();
}

void PendingChargeOrders::keep()
{
    QJsonArray list;
    for (const Order& o : std::as_const(m_waiting))
        list.append(QJsonObject{{QStringLiteral("order_id"), o.orderId},
                                {QStringLiteral("buyer"), o.buyer},
                                {QStringLiteral("tracking_id"), o.trackingId},
                                {QStringLiteral("amount"), o.amount},
                                {QStringLiteral("pay_type"), o.payType},
                                {QStringLiteral("coins"), o.coins},
                                {QStringLiteral("paid_at_ms"), double(o.paidAt.toMSecsSinceEpoch())}});
    const QString path = storePath();
    QString error;
    if (!kit::PrivateFiles::makeFolder(QFileInfo(path).absolutePath())
        || !kit::PrivateFiles::write(path, QJsonDocument(list).toJson(QJsonDocument::Compact), &error))
        KXLogger::warn(QStringLiteral("Recharge | the waiting orders cannot be kept: %1").arg(error));
}

void PendingChargeOrders::handedOver(const Order& order)
{
    load();
    m_withApplications.append(order);
    while (m_withApplications.size() > kMaxWithApplications)
        m_withApplications.removeFirst();
}

void PendingChargeOrders::confirmed(const QString& orderId)
{
    const auto handed = std::find_if(m_withApplications.cbegin(), m_withApplications.cend(),
                                     [&](const Order& o) { return o.orderId == orderId; });
    const bool known = std::any_of(m_waiting.cbegin(), m_waiting.cend(),
                                   [&](const Order& o) { return o.orderId == orderId; });
    if (handed == m_withApplications.cend() || known)
        return;
    m_waiting.append(*handed);
    keep();
    PendingRecharges::changed();
}

std::optional<PendingChargeOrders::Order> PendingChargeOrders::takeWithApplication(const QString& orderId)
{
    if (m_withApplications.isEmpty())
        return std::nullopt;
    if (orderId.isEmpty())
        return m_withApplications.takeLast();
    const auto it = std::find_if(m_withApplications.begin(), m_withApplications.end(),
                                 [&](const Order& o) { return o.orderId == orderId; });
    if (it == m_withApplications.end())
        return std::nullopt;
    const Order order = *it;
    m_withApplications.erase(it);
    return order;
}

void PendingChargeOrders::applicationAnswered(Answer answer, const QString& orderId)
{
    load();
    const std::optional<Order> handed = takeWithApplication(orderId);
    const QString id = handed ? handed->orderId : orderId;
    const auto waiting = std::find_if(m_waiting.begin(), m_waiting.end(),
                                      [&](const Order& o) { return !id.isEmpty() && o.orderId == id; });
    if (answer != Answer::Pending) {
        // Paid (the server credited it: RechargeCredit takes the balance) or not made: it waits no more.
        if (waiting != m_waiting.end()) {
            m_waiting.erase(waiting);
            keep();
            PendingRecharges::changed();
        }
        return;
    }
    Tools::showMessageWithTitle(kWaitingTitle, kWaitingMessage, Tools::Message);
    if (waiting != m_waiting.end()) {
        waiting->answered = true;
    } else if (handed) {
        Order order = *handed;
        order.answered = true;
        m_waiting.append(order);
        keep();
        PendingRecharges::changed();
    }
    checkWaiting();
}

bool PendingChargeOrders::hasWaiting() const
{
    const QString me = PendingChargeOrdersDetail::signedInId();
    return !me.isEmpty() && std::any_of(m_waiting.cbegin(), m_waiting.cend(), [&](const Order& o) {
        return o.answered && o.buyer == me;
    });
}

void PendingChargeOrders::checkWaiting()
{
    if (m_checking) {
        m_again = true;
        return;
    }
    m_again = false;
    const QString me = PendingChargeOrdersDetail::signedInId();
    QStringList ids;
    // An order whose application has not answered yet is its application's to settle.
    for (const Order& order : std::as_const(m_waiting))
        if (!me.isEmpty() && order.buyer == me && order.answered)
            ids.append(order.orderId);
    // Without a network nothing is asked (and nobody told so again): the network's return asks.
    if (ids.isEmpty() || SessionProvider::token().isEmpty() || !HMTool::isHasNetWork()) {
        retryIfWaiting();
        return;
    }
    m_checking = true;
    askNext(ids);
}

void PendingChargeOrders::askNext(QStringList ids)
{
    if (ids.isEmpty()) {
        m_checking = false;
        if (m_again) {
            checkWaiting();
            return;
        }
        retryIfWaiting();
        return;
    }
    const QString orderId = ids.takeFirst();
    // The ask goes with the session signed in now: its answer speaks for that account.
    const QString askedAs = PendingChargeOrdersDetail::signedInId();
    QPointer<PendingChargeOrders> self(this);
    const int run = m_run;
    Core* core = Core::current();
    core->sendTracked(
        [&] {
            return core->order_status_with_order_id(
                orderId, false,
                [self, run, orderId, askedAs, ids](const QJsonValue& code, const QJsonValue& value, const QString&) {
                    if (self && self->m_run == run)
                        self->answered(orderId, askedAs, code, value, ids);
                });
        },
        [self, run, orderId, askedAs, ids] {
            if (self && self->m_run == run)
                self->answered(orderId, askedAs, QJsonValue(QJsonValue::Undefined), QJsonValue(), ids);
        });
}

void PendingChargeOrders::answered(const QString& orderId, const QString& askedAs, const QJsonValue& code,
                                   const QJsonValue& value, QStringList rest)
{
    const qint64 c = Core::codeValue(code);
    const QJsonObject state = value.toObject();
    const bool paid = c == 200 && state.value(QStringLiteral("paid")).toInt() == 1;
    // Not found: the server never took the order's payment and no longer keeps the order.
    const bool unknown = c == 404;
    const auto it = std::find_if(m_waiting.begin(), m_waiting.end(), [&](const Order& o) { return o.orderId == orderId; });
    // An answer settles an order only when it was asked with its buyer's session and he is still signed in
    // when it comes. Once he is no longer signed in, a paid order waits for his next session, which asks again
    // and tells him it was credited. An ask made with another account's session is answered that the server
    // knows no such order (it keeps the order from that account), which leaves the order waiting too, also
    // when the buyer has signed in again by the time that answer comes.
    const bool buyersAnswer = it != m_waiting.end() && it->buyer == askedAs
        && it->buyer == PendingChargeOrdersDetail::signedInId();
    if (buyersAnswer && (paid || unknown)) {
        const Order order = *it;
        m_waiting.erase(it);
        keep();
        PendingRecharges::changed();
        if (paid) {
            RechargeCredit::apply(state);
            TalkingDataTracking::onChargeSuccess(order.trackingId, order.amount, order.payType);
            Tools::showMessageWithTitle(kCredited, QStringLiteral(""), Tools::Success);
        } else if (unknown) {
            KXLogger::warn(QStringLiteral("Recharge | order %1 is unknown to the server: never credited").arg(orderId));
        }
    }
    askNext(rest);
}
