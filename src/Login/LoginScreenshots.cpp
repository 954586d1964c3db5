/*
 * Registers the "login-phone" and "agreement" screenshot screens with one shared setup: the login
 * navigation becomes the window's root, the phone login button is tapped, and for "agreement" the
 * agreement button of the phone login screen is tapped as well. The closing callback clears the
 * settings overrides set during setup.
 */
#include "Login/LoginScreenshots.h"

#include "App/SceneMap.h"
#include "App/ScreenshotMode.h"
#include "Login/LoginViewController.h"
#include "Login/RegViewController.h"

#include "My/GeneralWebViewController.h"
#include "kit/NavigationController.h"
#include "kit/Settings.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QUrl>

void LoginScreenshots::registerScreens()
{
    ScreenshotMode::addScreens({QStringLiteral("login-phone"), QStringLiteral("agreement")},
                               [](const QString& name, kit::Window& window) {
        window.setRootViewController(SceneMap::loginScene());
        // Settles before every tap, then taps the view's centre converted to window coordinates; a
        // null view still settles but gets no tap.
        auto tapOn = [&window](kit::View* v) {
            ScreenshotMode::settle();
            if (v)
                window.tap(v->convertPoint(v->boundsCenter(), nullptr));
        };
        auto* nav = qobject_cast<kit::NavigationController*>(window.rootViewController());
        auto* login = nav ? qobject_cast<LoginViewController*>(nav->topViewController()) : nullptr;
        // When the root is not a navigation showing the social login screen, the shot is taken of
        // whatever the root shows.
        if (!login)
            return;
        tapOn(login->phoneBtn());
        // Read after the tap: if the push did not happen, reg is null and "agreement" taps nothing
        // more.
        auto* reg = qobject_cast<RegViewController*>(nav->topViewController());
        if (name == QLatin1String("agreement") && reg) {
            // The resource host's pages beside the program stand in for the host.
            kit::Settings::shared().setOverride(
                GeneralWebViewController::kAgreementHostSetting,
                QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/res/")).toString());
            tapOn(reg->agreementButton());
        }
    }, [] { kit::Settings::shared().clearOverrides(); });
}
