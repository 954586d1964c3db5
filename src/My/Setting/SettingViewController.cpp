/*
 * Shows the settings menu as a grouped table with two sections: four option rows, then the logout
 * row. The controller is its own data source and delegate. m_menus holds the titles, cellForRow
 * picks SettingViewExitCell for section 1 and SettingViewCell elsewhere, and didSelectRow maps
 * each position to an action. Clearing the cache and logging out first ask through an alert, and
 * their callbacks hold a QPointer so that work needing a closed screen is skipped.
 */
#include "My/Setting/SettingViewController.h"

#include "App/DataCenter.h"
#include "App/SceneMap.h"
#include "App/Table/VQTableView.h"
#include "Http/Core.h"
#include "My/MyStoryboard.h"
#include "My/Setting/SettingViewCell.h"
#include "My/Setting/SettingViewExitCell.h"
#include "Utils/Tools.h"

#include "kit/Hud.h"
#include "kit/ImageCache.h"
#include "kit/Label.h"
#include "kit/Window.h"

SettingViewController::SettingViewController(QObject* parent) : VQViewController(parent) {}

void SettingViewController::init_ui()
{
    setTitle(QStringLiteral("设置"));
    view()->setBackgroundColor(QColor(239, 239, 244));
    // The row order must match the switch in didSelectRow: rows 0 to 3 of section 0 are feedback,
    // about, cache and help.
    m_menus = {{QStringLiteral("意见反馈"), QStringLiteral("关于岚屿TV"), QStringLiteral("清理缓存"), QStringLiteral("帮助")},
               {SettingViewExitCell::kTitle}};
    // The table takes the view's bounds at this moment; fix_ui resizes it later.
    m_tableView = new kit::TableView(view()->bounds(), kit::TableViewStyle::Grouped, view());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

void SettingViewController::fix_ui()
{
    if (m_tableView)
        m_tableView->setFrame(view()->bounds());
}

int SettingViewController::numberOfSections(kit::TableView*)
{
    return int(m_menus.size());
}

int SettingViewController::numberOfRows(kit::TableView*, int section)
{
    // QList::value gives an empty list for a section out of range, so such a section has 0 rows.
    return int(m_menus.value(section).size());
}

double SettingViewController::heightForRow(kit::TableView*, const kit::IndexPath&)
{
    return kRowHeight;
}

kit::TableViewCell* SettingViewController::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    // The exit cell sets its own title in init_cell, so no title from m_menus is copied into it.
    if (indexPath.section == 1)
        return VQTableView::load_reuseable_cell_with_class<SettingViewExitCell>(tableView);
    auto* cell = VQTableView::load_reuseable_cell_with_class<SettingViewCell>(tableView);
    cell->section = indexPath.section;
    cell->row = indexPath.row;
    // Both value() calls give an empty string for a position outside m_menus, so the title is
    // blank rather than a crash.
    cell->textLabel()->setText(m_menus.value(indexPath.section).value(indexPath.row));
    return cell;
}

void SettingViewController::didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    // The row is deselected first, so its highlight clears even when the row triggers nothing.
    tableView->deselectRow(indexPath, true);
    if (indexPath.section == 1 && indexPath.row == 0) {
        go_exit();
        return;
    }
    // Any section other than 0 and 1 does nothing, and so do rows past 3 through the default case.
    if (indexPath.section != 0)
        return;
    switch (indexPath.row) {
    case 0: feedback(); break;
    case 1: about_us(); break;
    case 2: clear_cache(); break;
    case 3: go_help(); break;
    default: break;
    }
}

void SettingViewController::feedback()
{
    kit::ViewController* form = MyStoryboard::instantiate(QStringLiteral("FeedbackViewController"));
    MyStoryboard::push(this, form);
}

void SettingViewController::about_us()
{
    openWebPage(kAboutPage);
}

void SettingViewController::go_help()
{
    openWebPage(kHelpPage);
}

void SettingViewController::openWebPage(int type)
{
    kit::ViewController* page = MyStoryboard::instantiate(QStringLiteral("GeneralWebViewController"));
    // The web screen gets the page type as the dynamic property "type"; kAboutPage or kHelpPage
    // choose the page.
    page->setProperty("type", type);
    MyStoryboard::push(this, page);
}

void SettingViewController::clear_cache()
{
    QPointer<SettingViewController> self(this);
    Tools::showAlert(kAlertTitle, QStringLiteral("您确定要清除缓存吗？我们清除所有已下载的图片。"), QStringLiteral("取消"), {},
                     QStringLiteral("清除"), [self] {
                         // The image cache is cleared even if the settings screen is gone by then;
                         // only the success HUD needs self.
                         kit::ImageCache::shared().clearMemory();
                         kit::ImageCache::shared().clearDisk();
                         if (self)
                             kit::Hud::showIcon(self->view(), kit::Hud::Mode::Success, kCacheCleared);
                     });
}

void SettingViewController::go_exit()
{
    QPointer<SettingViewController> self(this);
    Tools::showAlert(kAlertTitle, QStringLiteral("您真的要退出登录吗？"), QStringLiteral("取消"), {},
                     QStringLiteral("退出"), [self] {
                         // do_exit runs only if the screen still exists when "退出" is pressed.
                         if (self)
                             self->do_exit();
                     });
}

void SettingViewController::do_exit()
{
    // The server is told, but nobody waits for its answer: the session ends on the device at once, also when
    // the server is silent or cannot be reached. A session whose end never reached the server ends there at
    // the account's next login, which opens a new one; an answer that comes later (401 included) says nothing.
    Core::current()->user_logout_with_is_alert(false, {});
    // Login data is cleared before the root is swapped, so the login scene starts with no session.
    DataCenter::sharedInstance()->clearLogin();
    // Without a key window, the local session is still cleared but the screen stays where it is.
    if (kit::Window* window = kit::Window::keyWindow())
        window->setRootViewController(SceneMap::loginScene());
}

void SettingViewController::reset_ui()
{
    if (m_tableView)
        m_tableView->reloadData();
}

void SettingViewController::will_load_from_go_back()
{
    // Going back to this screen reloads the table and builds its rows again.
    reset_ui();
}
