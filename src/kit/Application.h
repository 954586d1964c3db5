#pragma once
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <functional>

namespace kit {

// The running application as the screens see it: its state, URL opening, icon badge, idle timer and the
// logical screen. Main thread only.
class Application : public QObject {
    Q_OBJECT
public:
    enum class State { Active, Inactive, Background };
    Q_ENUM(State)

    static Application& shared();

    // Posted on the default notification centre (object: the application) when the user takes a screenshot.
    static inline const QString kUserDidTakeScreenshotNotification =
        QStringLiteral("ApplicationUserDidTakeScreenshotNotification");
    // The user took a screenshot: the window's Print key, or a test. Posts the notification above.
    void userDidTakeScreenshot();

    // Follows the desktop session's activation (focused: active, unfocused: inactive, hidden: background);
    // tests set it directly.
    State applicationState() const { return m_state; }
    void setApplicationState(State state);

    // Hands the URL to the handler the application installed; false without one.
    bool openURL(const QUrl& url);
    void setOpenURLHandler(std::function<bool(const QUrl&)> handler) { m_openURLHandler = std::move(handler); }

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number);

    bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled);

    // Logical screen in points (set by the window; 375 x 667 by default) and its pixel scale.
    QSizeF screenSize() const { return m_screenSize; }
    void setScreenSize(const QSizeF& size);
    double screenScale() const { return m_screenScale; }
    void setScreenScale(double scale);

    QString systemVersion() const { return m_systemVersion; }
    void setSystemVersion(const QString& version) { m_systemVersion = version; }

Q_SIGNALS:
    void stateChanged(kit::Application::State state, kit::Application::State previous);
    void urlOpened(const QUrl& url, bool handled);
    void badgeNumberChanged(int number);
    void idleTimerDisabledChanged(bool disabled);
    void screenChanged();

private:
    Application();

    State m_state = State::Active;
    std::function<bool(const QUrl&)> m_openURLHandler;
    int m_badge = 0;
    bool m_idleTimerDisabled = false;
    QSizeF m_screenSize{375, 667};
    double m_screenScale = 2;
    QString m_systemVersion;
};

} // namespace kit
