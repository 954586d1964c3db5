/*
 * Hosts one PublicTableView that fills the screen. viewDidLoad copies functionType and
 * liveRecordType into the table, so both must be set before the view loads, and then starts a
 * header refresh that fetches the first page.
 */
#include "My/PublicList/PublicListViewController.h"

#include "App/Table/PullRefreshHelper.h"
#include "My/PublicList/PublicTableView.h"

#include "kit/NavigationController.h"

PublicListViewController::PublicListViewController(QObject* parent) : KXScene(parent) {}

void PublicListViewController::viewDidLoad()
{
    KXScene::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    m_tableView = new PublicTableView(view()->bounds(), kit::TableViewStyle::Plain);
    m_tableView->addPullToRefreshWith(true, true);
    m_tableView->cusStyle = 0;
    m_tableView->setSuperCtrl(navigationController());
    m_tableView->functionType = functionType;
    m_tableView->liveRecordType = liveRecordType;
    m_tableView->setTableFooterView(new kit::View());
    view()->addSubview(m_tableView);
    PullRefreshHelper::start_header_refresh(m_tableView);
}

void PublicListViewController::viewWillAppear(bool animated)
{
    KXScene::viewWillAppear(animated);
    if (kit::NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

void PublicListViewController::viewDidLayoutSubviews()
{
    KXScene::viewDidLayoutSubviews();
    // The frame follows the bounds on every layout pass, so a size change after load still fills
    // the screen.
    if (m_tableView)
        m_tableView->setFrame(view()->bounds());
}
