/*
 * Registers the home screens with the layout registry: the navigation with the lobby at its root,
 * under its identifier and as the unnamed default, plus the lobby alone and the anchor list.
 */
#include "Home/HomeStoryboard.h"

#include "Home/GameListViewController.h"
#include "Home/HomeViewController.h"

#include "kit/LayoutRegistry.h"
#include "kit/NavigationController.h"

void HomeStoryboard::registerLayouts()
{
    // The navigation identifier stands for the whole set, so a registry that has it is left as is.
    if (kit::LayoutRegistry::hasScreen(kName, kNavigationIdentifier))
        return;
    // Each lookup builds a fresh navigation and lobby.
    auto navigation = [] {
        auto* nav = new kit::NavigationController(new GameListViewController);
        nav->setObjectName(kNavigationIdentifier);
        return nav;
    };
    kit::LayoutRegistry::registerScreen(kName, kNavigationIdentifier, navigation);
    kit::LayoutRegistry::registerScreen(kName, QString(), navigation);
    kit::LayoutRegistry::registerScreen(kName, QStringLiteral("GameListViewController"),
                                        [] { return new GameListViewController; });
    kit::LayoutRegistry::registerScreen(kName, kAnchorListIdentifier, [] { return new HomeViewController; });
}
