/*
 * Keeps the single application object that screens query for the app state, URL opening, icon
 * badge, idle-timer flag and the logical screen size and scale. Each setter stores its value and
 * emits its signal only when the value really changes, so listeners see transitions and never
 * repeats. When a QGuiApplication is running, the constructor maps Qt's activation states onto the
 * three states here. URL requests go through the handler the application installed, and urlOpened
 * reports each request. Screenshots are announced on the default notification centre.
 */
#include "kit/Application.h"
#include "kit/NotificationCenter.h"

#include <QGuiApplication>
#include <QSysInfo>

namespace kit {

Application& Application::shared()
{
    // Created on the first call and reused by every later call.
    static Application* application = new Application;
    return *application;
}

Application::Application() : m_systemVersion(QSysInfo::productVersion())
{
    // Without a GUI application, nothing is connected and the state changes only through
    // setApplicationState.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            switch (state) {
            case Qt::ApplicationActive: setApplicationState(State::Active); break;
            case Qt::ApplicationInactive: setApplicationState(State::Inactive); break;
            // Hidden and Suspended both count as Background.
            case Qt::ApplicationHidden:
            case Qt::ApplicationSuspended: setApplicationState(State::Background); break;
            }
        });
    }
}

void Application::setApplicationState(State state)
{
    if (state == m_state)
        return;
    const State previous = m_state;
    m_state = state;
    Q_EMIT stateChanged(state, previous);
}

bool Application::openURL(const QUrl& url)
{
    // The handler is copied first so that it stays alive if it replaces itself with
    // setOpenURLHandler during the call.
    auto handler = m_openURLHandler;
    // An invalid URL never reaches the handler, but urlOpened is still emitted with handled false.
    const bool handled = handler && url.isValid() && handler(url);
    Q_EMIT urlOpened(url, handled);
    return handled;
}

void Application::setApplicationIconBadgeNumber(int number)
{
    if (number == m_badge)
        return;
    m_badge = number;
    Q_EMIT badgeNumberChanged(number);
}

void Application::setIdleTimerDisabled(bool disabled)
{
    if (disabled == m_idleTimerDisabled)
        return;
    m_idleTimerDisabled = disabled;
    Q_EMIT idleTimerDisabledChanged(disabled);
}

void Application::setScreenSize(const QSizeF& size)
{
    // An empty size (either side zero or negative) is ignored. Size and scale share the one
    // screenChanged signal.
    if (size == m_screenSize || size.isEmpty())
        return;
    m_screenSize = size;
    Q_EMIT screenChanged();
}

void Application::setScreenScale(double scale)
{
    // A scale of zero or below is ignored.
    if (scale == m_screenScale || scale <= 0)
        return;
    m_screenScale = scale;
    Q_EMIT screenChanged();
}

void Application::userDidTakeScreenshot()
{
    NotificationCenter::defaultCenter().post(kUserDidTakeScreenshotNotification, QVariant::fromValue<QObject*>(this));
}

} // namespace kit
