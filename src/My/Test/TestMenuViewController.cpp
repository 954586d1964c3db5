/*
 * Shared machinery of the debug menus. The table and its manager are built lazily, and each row
 * wraps its closure in a selection handler that runs it and then clears the highlight. The
 * navigation helpers either hand a screen to a navigation controller or window, or delete it, so a
 * screen that cannot be shown is not left without an owner. rowTitles and tapRow walk the sections
 * in order, so a menu can be driven without touching the screen.
 */
#include "My/Test/TestMenuViewController.h"

#include "App/SceneMap.h"

#include "kit/Button.h"
#include "kit/Clock.h"
#include "kit/NavigationController.h"
#include "kit/TabBarController.h"
#include "kit/TableView.h"
#include "kit/Window.h"

TestMenuViewController::TestMenuViewController(QObject* parent) : kit::ViewController(parent) {}

kit::TableView* TestMenuViewController::tableView()
{
    if (!m_tableView) {
        // Created at the view's current bounds with view() as parent; viewDidLayoutSubviews keeps
        // the frame matched afterwards.
        m_tableView = new kit::TableView(view()->bounds(), kit::TableViewStyle::Plain, view());
        m_tableView->setBackgroundColor(Qt::white);
    }
    return m_tableView;
}

kit::TableViewManager* TestMenuViewController::manager()
{
    if (!m_manager)
        m_manager = new kit::TableViewManager(tableView());
    return m_manager;
}

void TestMenuViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    // Forces the table into existence during load, before subclasses add rows, so later additions
    // reach the reload in addItem.
    tableView();
}

void TestMenuViewController::viewDidLayoutSubviews()
{
    if (m_tableView)
        m_tableView->setFrame(view()->bounds());
}

kit::TableViewSection* TestMenuViewController::addSection(const QString& headerTitle)
{
    auto* section = new kit::TableViewSection(headerTitle);
    manager()->addSection(section);
    return section;
}

kit::TableViewItem* TestMenuViewController::addItem(const QString& title, std::function<void()> action,
                                                    kit::TableViewSection* section)
{
    if (!section)
        section = manager()->sections().isEmpty() ? addSection() : manager()->sections().last();
    auto* item = new kit::TableViewItem(title);
    item->accessoryType = kit::TableViewCellAccessoryType::DisclosureIndicator;
    // An empty action still yields a handler, which only clears the highlight; addEmptyRow relies
    // on this.
    item->selectionHandler = [action = std::move(action)](kit::TableViewItem* tapped) {
        if (action)
            action();
        // The row's highlight goes once the tap has run (the item may be gone with its menu by then).
        if (QPointer<kit::TableViewItem> alive(tapped); alive)
            alive->deselectRowAnimated(true);
    };
    section->addItem(item);
    // Reloads so rows added after the table is on screen appear at once.
    if (m_tableView)
        m_tableView->reloadData();
    return item;
}

kit::TableViewItem* TestMenuViewController::addPushRow(const QString& title, const QString& className,
                                                       kit::TableViewSection* section)
{
    // The screen is created at tap time from the captured class name, so every tap pushes a fresh
    // instance.
    return addRow<TestMenuViewController>(title, [className](TestMenuViewController* menu) {
        menu->pushScreen(screenWithClass(className));
    }, section);
}

kit::TableViewItem* TestMenuViewController::addEmptyRow(const QString& title, kit::TableViewSection* section)
{
    return addItem(title, {}, section);
}

void TestMenuViewController::setTopItemTitle(const QString& title)
{
    navigationItem()->setTitle(title);
}

void TestMenuViewController::pushScreen(kit::ViewController* screen, bool animated)
{
    // A null screen, for example an unregistered class that yields none, is ignored.
    if (!screen)
        return;
    if (kit::NavigationController* nav = navigationController())
        nav->pushViewController(screen, animated);
    else
        delete screen;
}

void TestMenuViewController::pushOnArrival(kit::ViewController* screen)
{
    if (!screen)
        return;
    // Held by the menu until then, so it goes with the menu.
    screen->setParent(this);
    QPointer<kit::ViewController> next(screen);
    // The delay of 0 defers the push past the current load. It only happens if this menu is then
    // the top screen; otherwise the screen is deleted. The QPointer catches a screen already
    // destroyed along with the menu.
    base::Clock::shared().afterDelay(this, 0, [this, next] {
        kit::NavigationController* nav = navigationController();
        if (!next)
            return;
        if (nav && nav->topViewController() == this)
            nav->pushViewController(next, false);
        else
            delete next.data();
    });
}

kit::Button* TestMenuViewController::buttonTitled(const QList<QPointer<kit::Button>>& buttons, const QString& title)
{
    for (const QPointer<kit::Button>& button : buttons)
        if (button && button->titleForState(kit::ControlStateNormal) == title)
            return button;
    return nullptr;
}

kit::ViewController* TestMenuViewController::screenWithClass(const QString& className)
{
    return SceneMap::viewControllerWithClass(className);
}

void TestMenuViewController::navigationPush(kit::ViewController* screen)
{
    if (!screen)
        return;
    // Without a key window there is nowhere to show the screen, so it is deleted.
    kit::Window* window = kit::Window::keyWindow();
    if (!window) {
        delete screen;
        return;
    }
    // A navigation controller is never pushed; it replaces the window's root.
    if (qobject_cast<kit::NavigationController*>(screen)) {
        window->setRootViewController(screen);
        return;
    }
    // The navigation controller of the screen on display: follow presented screens and containers down.
    kit::ViewController* shown = window->rootViewController();
    // Follows the chain of presented screens up to the one on top.
    while (shown && shown->presentedViewController())
        shown = shown->presentedViewController();
    kit::NavigationController* nav = qobject_cast<kit::NavigationController*>(shown);
    while (shown && !nav) {
        // Descends into containers: a tab bar into its selected screen, any other into its last
        // child, until a navigation controller is found or there are no children. For example, a
        // root tab bar whose selected tab is a navigation controller gets the push.
        if (auto* tabs = qobject_cast<kit::TabBarController*>(shown)) {
            shown = tabs->selectedViewController();
        } else {
            const QList<kit::ViewController*> children = shown->childViewControllers();
            shown = children.isEmpty() ? nullptr : children.last();
        }
        nav = qobject_cast<kit::NavigationController*>(shown);
    }
    if (nav)
        nav->pushViewController(screen, true);
    else
        window->setRootViewController(screen);
}

void TestMenuViewController::navigationSetRoot(kit::ViewController* screen)
{
    // A null screen falls to the else branch, where deleting null does nothing. A real screen with
    // no key window is deleted.
    if (kit::Window* window = kit::Window::keyWindow(); window && screen)
        window->setRootViewController(screen);
    else
        delete screen;
}

QStringList TestMenuViewController::rowTitles()
{
    QStringList titles;
    for (const kit::TableViewSection* section : manager()->sections())
        for (const kit::TableViewItem* item : section->items())
            titles << item->title;
    return titles;
}

bool TestMenuViewController::tapRow(const QString& title)
{
    for (const kit::TableViewSection* section : manager()->sections())
        for (kit::TableViewItem* item : section->items())
            if (item->title == title) {
                if (item->selectionHandler)
                    item->selectionHandler(item);
                return true;
            }
    return false;
}
