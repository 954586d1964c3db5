/*
 * Drives the my page's table. buildMenuList fixes the sections once from the session's role and
 * review flag, and the data source methods turn each row into a header, summary or menu cell.
 * Every appearance fetches the user record, stores it on the session and reloads the table, so
 * cells read their numbers from the session, not from this controller. Taps come back through
 * closures the cells hold and end in columnTapped or the open methods, which mostly push a page
 * with the tab bar hidden.
 */
#include "My/MyHome/MYViewController.h"

#include "App/SceneMap.h"
#include "Http/Core.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/ImageViewer/GSCropViewController.h"
#include "My/MyHome/View/Cell/MyViewContentCell.h"
#include "My/MyHome/View/Cell/MyViewContentCell2.h"
#include "My/MyHome/View/Cell/MyViewContentCell3.h"
#include "My/MyHome/View/Cell/MyViewHeadCell.h"
#include "My/MyStoryboard.h"
#include "My/PublicList/PublicListViewController.h"
#include "My/PublicList/PublicTableView.h"
#include "Utils/SessionProvider.h"

#include "kit/ImageView.h"
#include "kit/ModelMapping.h"
#include "kit/NavigationController.h"

namespace MYViewControllerDetail {

// Registers T under its class name the first time a table asks for it, then dequeues a reusable
// cell by that name and casts it back, so callers need no registration step.
template <class T> T* cellOf(kit::TableView* tableView)
{
    const QString name = QString::fromLatin1(T::staticMetaObject.className());
    if (!tableView->hasRegisteredCell(name))
        tableView->registerCellClass<T>(name);
    return qobject_cast<T*>(tableView->dequeueReusableCell(name));
}

// The page's destinations hide the tab bar while they are shown.
void pushHidingTabBar(kit::ViewController* from, kit::ViewController* next)
{
    if (next)
        next->hidesBottomBarWhenPushed = true;
    MyStoryboard::push(from, next);
}

} // namespace MYViewControllerDetail

MYViewController::MYViewController(QObject* parent) : KXScene(parent) {}

bool MYViewController::isAnchor()
{
    return SessionProvider::isAnchor();
}

bool MYViewController::isReviewMode()
{
    const LoginModel* session = SessionProvider::session();
    return session && session->ios_review.toInt() == 1;
}

void MYViewController::buildMenuList()
{
    // Built once per controller; a later role change does not rebuild it. A viewer outside review
    // mode gets two rows in section 0 and five in section 1, so messages is row 1 and version row
    // 4; an anchor gets three and three, with messages at 0 and version at 2, the indices
    // MyViewContentCell checks.
    if (!m_menuList.isEmpty())
        return;
    const bool anchor = isAnchor();
    QStringList head {QStringLiteral("个人信息"), QStringLiteral("钻石余额:|v2_my_icon_zuanshi")};
    if (anchor)
        head.append(QStringLiteral("钻石余额:|v2_my_icon_zuanshi"));
    QStringList menu = anchor ? QStringList {QStringLiteral("消息|my_msg"), QStringLiteral("设置|my_setting")}
                              : QStringList {QStringLiteral("等级|my_level"), QStringLiteral("消息|my_msg"),
                                             QStringLiteral("充值|my_chongzhi"), QStringLiteral("设置|my_setting")};
    // In review mode the version row is left off, so the version index MyViewContentCell checks
    // falls past the end and never matches.
    if (!isReviewMode())
        menu.append(QStringLiteral("版本|update_Img"));
    m_menuList = {head, menu};
}

void MYViewController::viewDidLoad()
{
    KXScene::viewDidLoad();
    setTitle(QStringLiteral("我"));
    view()->setBackgroundColor(QColor(239, 239, 244));
    // The menu must exist before the table asks for its section and row counts.
    buildMenuList();
    m_tableView = new kit::TableView(view()->bounds(), kit::TableViewStyle::Plain, view());
    m_tableView->setBackgroundColor(QColor(239, 239, 244));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setTableFooterView(new kit::View());
}

void MYViewController::viewWillAppear(bool animated)
{
    KXScene::viewWillAppear(animated);
    updateUserInfo();
}

void MYViewController::viewDidLayoutSubviews()
{
    KXScene::viewDidLayoutSubviews();
    if (m_tableView)
        m_tableView->setFrame(view()->bounds());
}

void MYViewController::updateUserInfo()
{
    QPointer<MYViewController> self(this);
    // A reply that comes after the session changed (logout, another login) describes someone else.
    QPointer<LoginModel> asking(SessionProvider::session());
    Core::current()->get_user_info_with_is_alert(false, [self, asking](const QJsonValue& code, const QJsonValue& value,
                                                                       const QString&) {
        // Any code other than 200, or a payload that is not a JSON object, leaves the stored
        // record and the table as they were.
        if (Core::codeValue(code) != 200 || !value.isObject())
            return;
        LoginModel* session = SessionProvider::session();
        // If asking was null when the request left, or that session has since been destroyed or
        // replaced, the comparison fails and the reply is dropped.
        if (!session || session != asking)
            return;
        session->setUserInfo(kit::ModelMapping::create<UserInfo>(value.toObject()));
        // The record is stored even when the page has gone; only the reload needs the controller.
        if (self && self->m_tableView)
            self->m_tableView->reloadData();
    });
}

int MYViewController::numberOfSections(kit::TableView*)
{
    return int(m_menuList.size());
}

int MYViewController::numberOfRows(kit::TableView*, int section)
{
    return int(m_menuList.value(section).size());
}

double MYViewController::heightForRow(kit::TableView*, const kit::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return indexPath.row == 0 ? 83 : 68;
    return 58;
}

double MYViewController::heightForHeader(kit::TableView*, int)
{
    return 0.1;
}

double MYViewController::heightForFooter(kit::TableView*, int section)
{
    return section == 0 ? 10 : 0;
}

kit::TableViewCell* MYViewController::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    using MYViewControllerDetail::cellOf;
    // Closures handed to reused cells hold this guarded pointer, so a tap after the controller is
    // destroyed does nothing.
    QPointer<MYViewController> self(this);
    if (indexPath.section == 0 && indexPath.row == 0) {
        auto* cell = cellOf<MyViewHeadCell>(tableView);
        cell->reloadData();
        cell->blockMyViewHeadClick = [self] {
            if (self)
                self->showAvatar();
        };
        return cell;
    }
    if (indexPath.section == 0) {
        const int row = indexPath.row;
        auto onColumn = [self, row](const QString& value) {
            if (self)
                self->columnTapped(row, value);
        };
        // A viewer has one summary row; an anchor has two, where row 2 is passed kLiveTime to show
        // live time and row 1 an empty string for fans and charm.
        if (!isAnchor()) {
            auto* cell = cellOf<MyViewContentCell2>(tableView);
            cell->reloadData();
            cell->jumoToHelpAction = onColumn;
            return cell;
        }
        auto* cell = cellOf<MyViewContentCell3>(tableView);
        cell->reloadData(row == 2 ? MyViewContentCell3::kLiveTime : QString());
        cell->jumoToHelpAction = onColumn;
        return cell;
    }
    auto* cell = cellOf<MyViewContentCell>(tableView);
    cell->reloadData(m_menuList.value(indexPath.section).value(indexPath.row).split(u'|'), indexPath);
    // Row 0 of the menu gets a handler that opens the level page; other rows clear it, since a
    // reused cell would otherwise keep the last handler it was given.
    if (indexPath.row == 0)
        cell->clickUpdate = [self](const QString&) {
            if (self)
                self->openLevelPage();
        };
    else
        cell->clickUpdate = nullptr;
    return cell;
}

void MYViewController::didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    tableView->deselectRow(indexPath, true);
    if (indexPath.section == 0) {
        // Only the header row opens a page from section 0; summary rows act through their columns.
        if (indexPath.row == 0)
            MYViewControllerDetail::pushHidingTabBar(this, MyStoryboard::instantiate(QStringLiteral("PersonalInfoViewCtl")));
        return;
    }
    // Menu rows are matched by title, not index, because each entry's index depends on role and
    // review mode; the version row, and any title not listed, does nothing here.
    const QString title = m_menuList.value(indexPath.section).value(indexPath.row).section(u'|', 0, 0);
    if (title == QStringLiteral("等级"))
        openLevelPage();
    else if (title == QStringLiteral("消息"))
        openMessages();
    else if (title == QStringLiteral("充值"))
        openRecharge();
    else if (title == QStringLiteral("设置"))
        openSettings();
}

void MYViewController::columnTapped(int row, const QString& value)
{
    const bool anchor = isAnchor();
    // Row 2 exists only for anchors: "1" opens this month's live records, a null value or "3" the
    // total, and "2" is ignored.
    if (row == 2) {
        if (value == QLatin1String("1"))
            openList(PublicTableView::LiveRecords, 1, QStringLiteral("本月直播"));
        else if (value.isNull() || value == QLatin1String("3"))
            openList(PublicTableView::LiveRecords, 2, QStringLiteral("总直播"));
        return;
    }
    // Any other summary row: "1" opens the follows list (titled fans for an anchor), "2" switches
    // a viewer to the prize tab and is ignored for an anchor, and a null value or "3" opens the
    // account page.
    if (value == QLatin1String("1"))
        openList(PublicTableView::Follows, 1, anchor ? QStringLiteral("粉丝") : QStringLiteral("关注"));
    else if (value == QLatin1String("2") && !anchor)
        openPrizeTab();
    else if (value.isNull() || value == QLatin1String("3"))
        openAccount();
}

void MYViewController::openLevelPage()
{
    kit::ViewController* page = MyStoryboard::instantiate(QStringLiteral("GeneralWebViewController"));
    page->setProperty("type", kLevelPage);
    MyStoryboard::push(this, page);
}

void MYViewController::openMessages()
{
    // Unread is zeroed before the table reloads, so the messages row's red dot is gone on return;
    // with no session or user record only the list is opened.
    if (LoginModel* session = SessionProvider::session())
        if (UserInfo* user = session->userInfo())
            user->setUnread(QStringLiteral("0"));
    openList(PublicTableView::Notices, 1, QStringLiteral("消息"));
    if (m_tableView)
        m_tableView->reloadData();
}

void MYViewController::openRecharge()
{
    MYViewControllerDetail::pushHidingTabBar(this, SceneMap::chargeScene());
}

void MYViewController::openSettings()
{
    MYViewControllerDetail::pushHidingTabBar(this, MyStoryboard::instantiate(QStringLiteral("SettingViewController")));
}

void MYViewController::openAccount()
{
    MYViewControllerDetail::pushHidingTabBar(this, MyStoryboard::instantiate(QStringLiteral("AccountViewController")));
}

void MYViewController::openList(int functionType, int liveRecordType, const QString& title)
{
    auto* list = new PublicListViewController;
    list->functionType = functionType;
    list->liveRecordType = liveRecordType;
    list->setTitle(title);
    MYViewControllerDetail::pushHidingTabBar(this, list);
}

void MYViewController::openPrizeTab()
{
    // After switching tabs this stack is popped to its root without animation, so coming back to
    // the my tab shows this page rather than what was pushed on it.
    SceneMap::gotoTabBarScene(kPrizeTab);
    if (kit::NavigationController* nav = navigationController())
        nav->popToRootViewController(false);
}

void MYViewController::showAvatar()
{
    // The picture comes from the cell the table currently holds for the header row; without a
    // table or such a cell the viewer gets an empty image.
    auto* head = m_tableView ? qobject_cast<MyViewHeadCell*>(m_tableView->cellForRow(kit::IndexPath::forRow(0, 0))) : nullptr;
    auto* viewer = new GSCropViewController;
    viewer->cropImage = head ? head->image_view_head()->image() : QImage();
    presentViewController(viewer, true);
}
