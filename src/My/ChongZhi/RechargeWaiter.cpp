/*
 * Decides when a waiting-recharge check runs: on a successful login, when the network becomes
 * reachable, and on a retry timer. The timer's pause doubles from 10 seconds up to at most 60.
 * Subclasses say what waits and how it is checked, and call retryIfWaiting after each check.
 */
#include "My/ChongZhi/RechargeWaiter.h"

#include "Http/LoginSceneModel.h"
#include "Utils/HMTool.h"

#include "kit/Clock.h"
#include "kit/NotificationCenter.h"

#include <utility>

void RechargeWaiter::watch()
{
    if (m_watching)
        return;
    m_watching = true;
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    // On the next turn: the login that announced itself finishes its own steps first.
    center.addObserver(this, LoginSceneModel::kLoginDidSucceedNotification, [this](const kit::Notification&) {
        // A delay of 0 defers the check to the next turn of the event loop.
        kit::Clock::shared().afterDelay(this, 0, [this] {
            if (hasWaiting())
                checkWaiting();
        });
    });
    center.addObserver(this, HMTool::kNetworkStatusChange, [this](const kit::Notification& n) {
        // Other network states, such as losing the connection, start no check.
        if (n.object.toString() == HMTool::kNetworkReachable && hasWaiting())
            checkWaiting();
    });
}

void RechargeWaiter::retryIfWaiting()
{
    if (!hasWaiting()) {
        m_retryMs = kRetryFirstMs;
        // When nothing waits, any pending retry is cancelled and m_retry is cleared, and the next
        // pause starts again at 10 seconds.
        kit::Clock::shared().cancel(std::exchange(m_retry, 0));
        return;
    }
    // A retry already scheduled is kept, so at most one timer runs at a time.
    if (m_retry != 0)
        return;
    const qint64 delay = m_retryMs;
    // Pauses run 10, 20, 40, 60, 60 seconds.
    m_retryMs = qMin(m_retryMs * 2, kRetryMaxMs);
    m_retry = kit::Clock::shared().afterDelay(this, delay, [this] {
        // Cleared before checking, so a retryIfWaiting() called during the check can schedule the
        // next one.
        m_retry = 0;
        if (hasWaiting())
            checkWaiting();
    });
}
