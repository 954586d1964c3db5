/*
 * Opens screens of the "MyStoryboard" storyboard by identifier and pushes one screen onto
 * another's navigation stack. The push is always animated and sets whether the bottom bar hides; a
 * next with no stack to go to is deleted.
 */
#include "My/MyTabNavigation.h"

#include "App/SceneMap.h"
#include "App/VQViewController.h"

#include "kit/NavigationController.h"

kit::ViewController* MyTabNavigation::instantiate(const QString& identifier)
{
    return SceneMap::viewControllerFromStoryboard(kStoryboard, identifier);
}

void MyTabNavigation::push(kit::ViewController* from, kit::ViewController* next, bool hidesBottomBar)
{
    if (!next)
        return;
    kit::NavigationController* nav = from ? from->navigationController() : nullptr;
    if (!nav) {
        delete next;
        return;
    }
    // Set before the push, so it is already in place when the navigation controller shows next.
    next->hidesBottomBarWhenPushed = hidesBottomBar;
    if (auto* screen = qobject_cast<VQViewController*>(next))
        VQViewController::go_next(from, screen, true);
    else
        nav->pushViewController(next, true);
}
