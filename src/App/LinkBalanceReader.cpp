/*
 * Keeps the balance in step with the server around link losses. Lost and retry notifications mark
 * the balance stale and start a timed read cycle, and a resume or a successful login after a loss
 * reads once. read() requests the user's info and follows the record's gold signal until the
 * answer arrives, so a balance written in between wins over the answer.
 */
#include "App/LinkBalanceReader.h"

#include "Http/Core.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Service/ServiceClient.h"
#include "Utils/HMTool.h"
#include "Utils/SessionProvider.h"
#include "kit/Clock.h"
#include "kit/NotificationCenter.h"

#include <QJsonObject>
#include <QPointer>
#include <memory>

LinkBalanceReader& LinkBalanceReader::shared()
{
    // Never deleted, so the observers and timers that capture this stay valid for the life of the
    // process.
    static LinkBalanceReader* instance = new LinkBalanceReader();
    return *instance;
}

void LinkBalanceReader::watch()
{
    if (m_watching)
        return;
    m_watching = true;
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    // A loss and a reconnection attempt are handled alike.
    for (const QString& down : {ServiceConnectionLostNotification, ServiceConnectionRetryNotification})
        center.addObserver(this, down, [this](const kit::Notification&) {
            m_stale = true;
            readWhileLost();
        });
    center.addObserver(this, ServiceConnectionResumeNotification, [this](const kit::Notification& n) {
        // A link that was declared lost meanwhile logs in again first; its login reads then.
        const auto* link = qobject_cast<const ServiceClient*>(n.object.value<QObject*>());
        if (link && !link->isLogin())
            return;
        m_stale = false;
        read();
    });
    center.addObserver(this, LoginDidFinishedNotification, [this](const kit::Notification& n) {
        // The object is the login's error; none on success.
        if (!m_stale || !n.object.isNull())
            return;
        m_stale = false;
        read();
    });
}

void LinkBalanceReader::readWhileLost()
{
    // At most one timed read is pending at a time. m_lostRead holds its id, or 0 when none is
    // pending.
    if (m_lostRead != 0)
        return;
    m_lostRead = kit::Clock::shared().afterDelay(this, kLostReadMs, [this] {
        m_lostRead = 0;
        if (!m_stale || !SessionProvider::session())
            return;
        const ServiceClient* link = ServiceClient::sharedInstance();
        // A link logging in or reconnecting reads once it is back.
        const bool trying = link && (link->isLogining() || link->isReconnecting());
        if (!trying && HMTool::isHasNetWork())
            read();
        // Re-arms itself each period, even when it skipped the read. Only the early return above,
        // once the balance is no longer stale or the session has ended, stops the cycle.
        readWhileLost();
    });
}

void LinkBalanceReader::read()
{
    const LoginModel* session = SessionProvider::session();
    UserInfo* user = session ? session->userInfo() : nullptr;
    if (!user)
        return;
    // Any write of this record's balance before the answer is newer than the answer.
    auto written = std::make_shared<bool>(false);
    // The connection is shared so the answer's closure can disconnect it.
    auto follower = std::make_shared<QMetaObject::Connection>(
        connect(user, &UserInfo::member_goldChanged, this, [written] { *written = true; }));
    const QPointer<UserInfo> target(user);
    Core::current()->get_user_info_with_is_alert(
        false, [target, written, follower](const QJsonValue& code, const QJsonValue& value, const QString&) {
            QObject::disconnect(*follower);
            if (!target || *written || Core::codeValue(code) != 200)
                return;
            const LoginModel* now = SessionProvider::session();
            // Drops the answer if the record was destroyed or written meanwhile, if the code is
            // not 200, or if the session now belongs to another user.
            if (!now || now->userInfo() != target)
                return;
            // Only a member_gold value that goldAmountOf can parse is applied.
            if (const std::optional<qint64> total = UserInfo::goldAmountOf(value.toObject().value(QStringLiteral("member_gold"))))
                target->setGoldAmount(*total);
        });
}
