/*
 * Tracks the user's stakes from sending to the server's answer. sent queues each stake with a
 * rising serial, and the handlers set up in the constructor pair every bet echo or bet error with
 * the oldest queued stake, since answers come in send order. Badges are redrawn through showState,
 * which asks isUnconfirmed, so a badge stays faint while any queued or link-lost stake still uses
 * it. windowClosed and windowOpened, fed by followCountdown, drive a delayed check that warns once
 * about stakes still unanswered after a window closed.
 */
#include "Game/Framework/StakeLedger.h"

#include "Game/Framework/GameControl.h"
#include "Login/Model/LoginModel.h"
#include "Service/LogUtil.h"
#include "Service/ServiceClient.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"
#include "kit/Clock.h"
#include "kit/ModelMapping.h"
#include "kit/NotificationCenter.h"
#include "kit/View.h"

#include <algorithm>
#include <utility>

namespace StakeLedgerDetail {
const QString kBet = QStringLiteral("bet");
constexpr int kWarningStyle = 1;
constexpr int kErrorStyle = 2;
} // namespace StakeLedgerDetail

StakeLedger::StakeLedger(QObject* parent) : QObject(parent)
{
    using namespace StakeLedgerDetail;
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    center.addObserver(this, LogUtil::serviceNotificationNameForCommand(kBet), [this](const kit::Notification& n) {
        LoginModel* session = SessionProvider::session();
        const QVariant user = n.object.toMap().value(QStringLiteral("user_id"));
        // Only the user's own echo counts; the id is compared as a decimal string, so a user_id of
        // 1024 matches a session ID of "1024".
        if (session && !session->ID.isEmpty() && user.isValid() && QString::number(user.toLongLong()) == session->ID)
            accepted();
    });
    center.addObserver(this, ServiceErrorOrSuccessResponseNotification, [this](const kit::Notification& n) {
        // Errors of other commands, and errors without a message, are not the refusal of a stake.
        if (n.userInfo.value(ServiceErrorOrSuccessResponseCommandKey).toString() != kBet
            || !n.userInfo.contains(ServiceErrorOrSuccessResponseMessageKey))
            return;
        refused(n.userInfo.value(ServiceErrorOrSuccessResponseMessageKey).toString());
    });
    // Answers to stakes sent on a lost link never come; the game is rebuilt from the server's state.
    center.addObserver(this, ServiceConnectionLostNotification, [this](const kit::Notification&) { linkLost(); });
}

bool StakeLedger::canSend(const ServiceClient* link)
{
    using namespace StakeLedgerDetail;
    if (link && link->canSend())
        return true;
    // Reconnecting is tested before logging in, so a link doing both reports that it is
    // reconnecting.
    const QString reason = !link                   ? kLinkDownText
                           : link->isReconnecting() ? kLinkReconnectingText
                           : link->isLogining()     ? kLinkConnectingText
                                                    : kLinkDownText;
    Tools::showMessageWithTitle(reason, QString(), kErrorStyle);
    return false;
}

void StakeLedger::sent(kit::View* badge, std::function<void()> takeBack)
{
    // Serials start at 1, so the initial 0 in m_told lets the first window's check see every
    // stake.
    m_pending.enqueue(Stake{++m_lastSerial, badge, std::move(takeBack)});
    showState(badge);
    // A stake sent while the window is shown closed gets its own check, as if the window had
    // closed again after it.
    if (m_closedOnScreen)
        windowClosed();
}

bool StakeLedger::isUnconfirmed(const kit::View* badge) const
{
    return badge
        && (m_unanswered.contains(badge)
            || std::any_of(m_pending.cbegin(), m_pending.cend(), [badge](const Stake& s) { return s.badge == badge; }));
}

void StakeLedger::showState(kit::View* badge) const
{
    if (badge)
        badge->setAlpha(isUnconfirmed(badge) ? kUnconfirmedAlpha : 1.0);
}

void StakeLedger::accepted()
{
    if (m_pending.isEmpty())
        return;
    const Stake stake = m_pending.dequeue();
    // Redrawn after the dequeue: the badge comes back in full only if no other queued stake still
    // uses it.
    showState(stake.badge);
}

void StakeLedger::refused(const QString& message)
{
    if (m_pending.isEmpty())
        return;
    const Stake stake = m_pending.dequeue();
    showState(stake.badge);
    // The game's drawing of the stake is undone before the server's message is shown.
    if (stake.takeBack)
        stake.takeBack();
    Tools::showMessageWithTitle(message, QString(), StakeLedgerDetail::kErrorStyle);
}

void StakeLedger::clear()
{
    kit::Clock::shared().cancel(std::exchange(m_closeCheck, 0));
    // Both lists are emptied before the redraw, so isUnconfirmed finds nothing and every badge is
    // drawn in full.
    const QQueue<Stake> forgotten = std::exchange(m_pending, {});
    const QList<QPointer<kit::View>> unanswered = std::exchange(m_unanswered, {});
    for (const Stake& stake : forgotten)
        showState(stake.badge);
    for (const QPointer<kit::View>& badge : unanswered)
        showState(badge);
}

void StakeLedger::linkLost()
{
    kit::Clock::shared().cancel(std::exchange(m_closeCheck, 0));
    // No redraw: the badges move to m_unanswered, which keeps them faint until clear, and a badge
    // is recorded once however many stakes it had.
    for (const Stake& stake : std::exchange(m_pending, {}))
        if (stake.badge && !m_unanswered.contains(stake.badge))
            m_unanswered.append(stake.badge);
}

void StakeLedger::windowClosed()
{
    m_closedOnScreen = true;
    // There is nothing to check when nothing waits, or when every stake up to the newest has
    // already been told.
    if (m_pending.isEmpty() || m_lastSerial <= m_told)
        return;
    m_closedAt = m_lastSerial;
    // A check already scheduled reads m_closedAt when it runs, so it also covers the newer stakes.
    if (m_closeCheck != 0)
        return;
    m_closeCheck = kit::Clock::shared().afterDelay(this, kAnswerGraceMs, [this] {
        m_closeCheck = 0;
        // Example: stakes 1 to 3 are sent and the window closes, so m_closedAt is 3. After 1500 ms
        // stake 3 still waits, so m_told becomes 3 and the message shows once. A later close with
        // only stakes up to 3 waiting returns early.
        const bool waiting = std::any_of(m_pending.cbegin(), m_pending.cend(), [this](const Stake& s) {
            return s.serial > m_told && s.serial <= m_closedAt;
        });
        if (!waiting)
            return;
        m_told = m_closedAt;
        Tools::showMessageWithTitle(kUnconfirmedTitle, kUnconfirmedText, StakeLedgerDetail::kWarningStyle);
    });
}

void StakeLedger::followCountdown(GameControl* control)
{
    if (!control)
        return;
    connect(control, &GameControl::countdownStarted, this, &StakeLedger::windowOpened);
    connect(control, &GameControl::countdownEnded, this, &StakeLedger::windowClosed);
}
