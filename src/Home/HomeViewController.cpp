/*
 * Drives the anchor list: a table whose rows come from HomeSceneModel's paged list, refreshed by
 * the pull-down header and extended by the footer. The controller observes the model's request
 * state and getDataSucceed flag, so replies reach the table through pageArrived and stopControls.
 * Follows go through followAnchor, which records the pending anchor's member id, and
 * followStateChanged, which clears it once the follow request settles and applies the result by
 * anchor id. Closures given to the table, cells and agreement hold a QPointer and do nothing once
 * the controller is destroyed.
 */
#include "Home/HomeViewController.h"

#include "App/DataCenter.h"
#include "App/SceneMap.h"
#include "App/Table/ScrollViewKXExtent.h"
#include "Game/Framework/GameFactory.h"
#include "Home/ZVHomeCell.h"
#include "Http/FollowRequest.h"
#include "Http/HomeRequest.h"
#include "Http/HomeSceneModel.h"
#include "Live/LiveStartView.h"
#include "Live/RoomScene.h"
#include "Live/UserLiveProtocolViewController.h"
#include "Login/Model/UserInfo.h"
#include "Utils/Tools.h"

#include "kit/NotificationCenter.h"
#include "kit/NavigationController.h"
#include "kit/RefreshFooter.h"
#include "kit/RefreshHeader.h"
#include "kit/UserDefaults.h"

namespace HomeViewControllerDetail {

QString memberIdOf(const ZVLiveItem* item)
{
    return item ? item->anchorId() : QString();
}

} // namespace HomeViewControllerDetail

HomeViewController::HomeViewController(QObject* parent) : KXScene(parent) {}

HomeViewController::~HomeViewController()
{
    if (m_tableView) {
        // Clearing both stops the table from asking this controller for rows or reporting
        // selections after destruction.
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

HomeSceneModel* HomeViewController::sceneModel()
{
    // The model is created on first use with the gameID of that moment, so gameID must be set
    // before the first call; later changes do not reach it.
    if (!m_sceneModel) {
        m_sceneModel = KXSceneModel::SceneModel<HomeSceneModel>(this);
        m_sceneModel->setGameID(gameID);
    }
    return m_sceneModel;
}

void HomeViewController::viewDidLoad()
{
    KXScene::viewDidLoad();
    setTitle(kTitle);
    m_tableView = new kit::TableView(view()->bounds(), kit::TableViewStyle::Plain, view());
    m_tableView->setBackgroundColor(QColor(232, 232, 229));
    m_tableView->setSeparatorStyle(kit::TableViewSeparatorStyle::None);
    m_tableView->registerCellClass<ZVHomeCell>(ZVHomeCell::kIdentifier);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    QPointer<HomeViewController> self(this);
    m_tableView->setRefreshHeader(new kit::RefreshHeader([self] {
        if (self)
            self->requestDataFromServer();
    }));
    m_tableView->setRefreshFooter(new kit::RefreshFooter([self] {
        if (self)
            self->requestMoreDataFromServer();
    }));

    HomeSceneModel* model = sceneModel();
    // A failed request only stops the spinners; a success arrives separately through
    // getDataSucceed.
    model->request->state.observe(this, [this](const QString&) {
        if (m_sceneModel->request->failed())
            stopControls();
    });
    model->getDataSucceed.observe(this, [this](bool succeeded) {
        if (succeeded)
            pageArrived();
    });
    m_tableView->refreshHeader()->beginRefreshing();
    model->followRequest()->state.observe(this, [this](const QString&) { followStateChanged(); });
    // A follow made anywhere (a room's user card, this list) shows on the rows of that anchor.
    kit::NotificationCenter::defaultCenter().addObserver(
        this, ZVLiveItemFollowChangedNotification, [this](const kit::Notification& n) {
            refreshFollowButtons(n.userInfo.value(QStringLiteral("member_id")).toString());
        });

    // Only a host gets the start-live bar, and viewDidLayoutSubviews reserves kStartHeight for it.
    if (DataCenter::sharedInstance()->isHost()) {
        m_startView = new LiveStartView(QRectF(), view());
        m_startView->setBackgroundColor(m_tableView->backgroundColor());
        m_startView->btnClickBlock = [self] {
            if (self)
                self->startLive();
        };
    }
}

void HomeViewController::viewDidAppear(bool animated)
{
    KXScene::viewDidAppear(animated);
    // The first appearance has its refresh from loading; later ones ask again without pulling the list down.
    if (appearCount() <= 1 || !m_tableView)
        return;
    // The footer's no-more state is cleared because a fresh first page may be followed by more.
    m_tableView->refreshFooter()->resetNoMoreData();
    requestDataFromServer();
}

void HomeViewController::viewDidLayoutSubviews()
{
    KXScene::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    if (!m_startView) {
        m_tableView->setFrame(bounds);
        return;
    }
    // With a 600-high view, the table spans 0 to 540 and the bar 540 to 600.
    m_tableView->setFrame(bounds.adjusted(0, 0, 0, -kStartHeight));
    m_startView->setFrame(QRectF(0, bounds.height() - kStartHeight, bounds.width(), kStartHeight));
}

void HomeViewController::startLive()
{
    // gameID is decimal text; text that does not parse gives 0 before the support check.
    if (!isSupportedGameId(gameID.toLongLong())) {
        Tools::showMessageWithTitle(kUnsupportedTitle, kUnsupportedSubtitle, Tools::Error);
        return;
    }
    if (kit::UserDefaults::standard().boolForKey(UserLiveProtocolViewController::kReadKey)) {
        presentOwnRoom();
        return;
    }
    auto* agreement = qobject_cast<UserLiveProtocolViewController*>(SceneMap::liveProtocolScene());
    if (!agreement)
        return;
    auto* nav = new kit::NavigationController(agreement);
    QPointer<HomeViewController> self(this);
    QPointer<kit::NavigationController> heldNav(nav);
    // Accepted: the room opens once the agreement has gone.
    agreement->didCloseBlock = [self, heldNav] {
        if (heldNav)
            heldNav->dismissViewController(true, [self] {
                if (self)
                    self->presentOwnRoom();
            });
    };
    presentViewController(nav, true);
}

void HomeViewController::presentOwnRoom()
{
    presentViewController(RoomScene::scene(nullptr, gameID.toLongLong()), true);
}

void HomeViewController::requestDataFromServer()
{
    sceneModel()->requestDataFromServer();
}

void HomeViewController::requestMoreDataFromServer()
{
    sceneModel()->requestMoreDataFromServer();
}

void HomeViewController::pageArrived()
{
    // The empty-state view follows the model's list, then the table reloads and the spinners stop.
    if (m_sceneModel->lists.get().isEmpty()) {
        ScrollViewKXExtent::showNoDataView(m_tableView);
    } else {
        ScrollViewKXExtent::hideNoDataView(m_tableView);
    }
    m_tableView->reloadData();
    stopControls();
}

void HomeViewController::stopControls()
{
    kit::RefreshHeader* header = m_tableView->refreshHeader();
    kit::RefreshFooter* footer = m_tableView->refreshFooter();
    // A refresh that ends makes loading more possible again.
    if (header->isRefreshing()) {
        header->endRefreshing();
        footer->resetNoMoreData();
    }
    // isEnd sets the footer's state whether or not a pull-down was running, so a last page always
    // shows no more data.
    if (m_sceneModel->isEnd.get())
        footer->endRefreshingWithNoMoreData();
    else
        footer->endRefreshing();
}

int HomeViewController::numberOfRows(kit::TableView*, int)
{
    return int(sceneModel()->lists.get().size());
}

kit::TableViewCell* HomeViewController::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    // The static_cast relies on the identifier registered to ZVHomeCell in viewDidLoad.
    auto* cell = static_cast<ZVHomeCell*>(tableView->dequeueReusableCell(ZVHomeCell::kIdentifier));
    const QList<ZVLiveItem*>& lists = sceneModel()->lists.get();
    // A row past the list's end gets a null item.
    cell->setItem(indexPath.row < lists.size() ? lists.at(indexPath.row) : nullptr);
    QPointer<HomeViewController> self(this);
    cell->clickAction = [self](ZVHomeCell* tapped) {
        if (self)
            self->followAnchor(tapped->item());
    };
    // The item's own follow state unless a follow of this anchor is on its way.
    if (cell->item() && !m_followMemberId.isEmpty()
        && HomeViewControllerDetail::memberIdOf(cell->item()) == m_followMemberId)
        cell->btnFollow->startLoading();
    return cell;
}

double HomeViewController::heightForRow(kit::TableView* tableView, const kit::IndexPath&)
{
    return ZVHomeCell::heightForWidth(tableView->bounds().width());
}

kit::IndexPath HomeViewController::willSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    // Only the cover opens a room.
    auto* cell = qobject_cast<ZVHomeCell*>(tableView->cellForRow(indexPath));
    // Returning {-1, -1} cancels the selection, so a tap elsewhere in the row selects nothing.
    return cell && cell->lastTouchOnCover() ? indexPath : kit::IndexPath{-1, -1};
}

void HomeViewController::didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    tableView->deselectRow(indexPath, true);
    const QList<ZVLiveItem*>& lists = sceneModel()->lists.get();
    ZVLiveItem* live = indexPath.row < lists.size() ? lists.at(indexPath.row) : nullptr;
    if (!live)
        return;
    // Status 1 opens the room; any other status shows a notice whose text depends on whether the
    // user follows the anchor.
    if (live->live_status == 1) {
        if (isSupportedGameId(live->live_game))
            presentViewController(RoomScene::scene(live, live->live_game), true);
        else
            Tools::showMessageWithTitle(kUnsupportedTitle, kUnsupportedSubtitle, Tools::Error);
        return;
    }
    Tools::showMessageWithTitle(kNotStartedTitle, live->is_follow ? kNotStartedFollowed : kNotStartedNotFollowed,
                                Tools::Warning);
}

void HomeViewController::followAnchor(ZVLiveItem* item)
{
    const QString memberId = HomeViewControllerDetail::memberIdOf(item);
    if (!m_followMemberId.isEmpty() || memberId.isEmpty()) {
        // One follow at a time: the tapped row keeps showing its own state.
        if (memberId != m_followMemberId)
            for (kit::TableViewCell* visible : m_tableView->visibleCells())
                if (auto* cell = qobject_cast<ZVHomeCell*>(visible); cell && cell->item() == item)
                    cell->refreshBtnStateWithSelect(item->is_follow);
        return;
    }
    // The current is_follow goes with the request, and the id stays recorded until
    // followStateChanged sees the request succeed or fail.
    m_followMemberId = memberId;
    sceneModel()->requestFollow(item->is_follow, memberId);
}

void HomeViewController::followStateChanged()
{
    FollowRequest* request = m_sceneModel->followRequest();
    // Intermediate states, and changes when no follow is pending, are ignored.
    if (m_followMemberId.isEmpty() || (!request->succeed() && !request->failed()))
        return;
    const QString memberId = m_followMemberId;
    // The pending id is cleared first, so the next tap is accepted from here on.
    m_followMemberId.clear();
    const bool succeeded = request->succeed();
    if (!succeeded)
        showFailWithText(kFollowFailed, QString());
    if (succeeded) {
        // Every item of that anchor, here and in any room, takes the new state; the rows are redrawn when
        // the change is announced.
        bool following = false;
        // The new state is the opposite of the last matching item's is_follow; with no match it is
        // false.
        for (ZVLiveItem* live : m_sceneModel->lists.get())
            if (HomeViewControllerDetail::memberIdOf(live) == memberId)
                following = !live->is_follow;
        ZVLiveItem::setFollowOfAnchor(memberId, following);
        return;
    }
    // On failure, the anchor's visible rows drop their spinner and go back to each item's stored
    // state.
    refreshFollowButtons(memberId);
}

void HomeViewController::refreshFollowButtons(const QString& memberId)
{
    // m_tableView is a QPointer, so a notification that arrives after the table is gone does
    // nothing.
    if (!m_tableView)
        return;
    for (kit::TableViewCell* visible : m_tableView->visibleCells())
        if (auto* cell = qobject_cast<ZVHomeCell*>(visible);
            cell && HomeViewControllerDetail::memberIdOf(cell->item()) == memberId)
            cell->refreshBtnStateWithSelect(cell->item()->is_follow);
}
