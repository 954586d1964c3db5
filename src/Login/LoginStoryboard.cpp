/*
 * Registers the login navigation under its identifier and under the empty identifier, the two
 * login screens under their class names, and the backdrop view's class. A repeat call returns at
 * once while the registry still holds the navigation.
 */
#include "Login/LoginStoryboard.h"

#include "Login/LoginViewController.h"
#include "Login/RegViewController.h"
#include "Login/ZVLoginBackgroundView.h"

#include "kit/LayoutRegistry.h"
#include "kit/NavigationController.h"

void LoginStoryboard::registerLayouts()
{
    // Only the navigation's entry is checked, so a registry that holds it is left unchanged.
    if (kit::LayoutRegistry::hasScreen(kName, kNavigationIdentifier))
        return;
    // Each call builds a new navigation with a new social login screen at its root and the bar
    // hidden without animation.
    auto navigation = [] {
        auto* nav = new kit::NavigationController(new LoginViewController);
        nav->setObjectName(kNavigationIdentifier);
        nav->setNavigationBarHidden(true, false);
        return nav;
    };
    kit::LayoutRegistry::registerScreen(kName, kNavigationIdentifier, navigation);
    // The same factory under the empty identifier, so asking the storyboard with no identifier
    // gives the navigation too.
    kit::LayoutRegistry::registerScreen(kName, QString(), navigation);
    kit::LayoutRegistry::registerScreen(kName, QStringLiteral("LoginViewController"),
                                        [] { return new LoginViewController; });
    kit::LayoutRegistry::registerScreen(kName, QStringLiteral("RegViewController"),
                                        [] { return new RegViewController; });
    kit::LayoutRegistry::registerClass<ZVLoginBackgroundView>();
}

namespace LoginStoryboardDetail {
// Wherever this file is linked in, the storyboard is there from the start.
const bool kRegistered = (LoginStoryboard::registerLayouts(), true);
}
