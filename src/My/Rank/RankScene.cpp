/*
 * Runs the rankings screen. A segment control sits on top, and below it a paging scroll view holds
 * one content view two pages wide, with the game table on the left and the gift table on the
 * right. The segment scrolls the pages, and a finished swipe selects the segment. One
 * RankSceneModel, made on first use, sends the request. Its observed rankModel and request state
 * reload both tables and clear the HUD and refresh indicators. Every table callback picks its list
 * by the table's tag. In each table, section 0 holds the user's own standing and section 1 holds
 * the ranked entries.
 */
#include "My/Rank/RankScene.h"

#include "App/Table/KXTableView.h"
#include "App/Views/HMSegmentControl.h"
#include "Http/RankModel.h"
#include "Http/RankRequest.h"
#include "Http/RankSceneModel.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/Rank/MyRankCell.h"
#include "My/Rank/NewRankCell.h"
#include "My/Rank/RankCellLayout.h"
#include "Utils/AppColor.h"
#include "Utils/KXLogger.h"
#include "Utils/SessionProvider.h"

#include "kit/Hud.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/LayoutRegistry.h"
#include "kit/NavigationController.h"
#include "kit/ScrollView.h"

namespace RankSceneDetail {

constexpr qreal kSegmentHeight = 44;

} // namespace RankSceneDetail

RankScene::RankScene(QObject* parent) : KXScene(parent) {}

RankScene::~RankScene() = default;

HMSegmentControl* RankScene::segCon()
{
    if (!m_segCon) {
        // The callback holds a guarded pointer, so a tap after the scene is deleted does nothing.
        QPointer<RankScene> self(this);
        m_segCon = HMSegmentControl::initLineStyleWithFrame(
            QRectF(0, 0, view()->width(), RankSceneDetail::kSegmentHeight), {kGameTitle, kGiftTitle},
            AppColor::mainLightOrangeColor(), AppColor::mainDarkBuleColor(), AppColor::mainLightOrangeColor(),
            [self](int index, int) {
                if (self)
                    self->scrollView()->setContentOffset(QPointF(index * self->view()->width(), 0), true);
            });
        m_segCon->setBackgroundColor(AppColor::mainLightBlueColor());
    }
    return m_segCon;
}

kit::ScrollView* RankScene::scrollView()
{
    if (!m_scrollView) {
        m_scrollView = new kit::ScrollView();
        m_scrollView->setPagingEnabled(true);
        m_scrollView->showsHorizontalScrollIndicator = false;
        m_scrollView->showsVerticalScrollIndicator = false;
        m_scrollView->setBounces(false);
        // The scene is the delegate, so scrollViewDidEndDecelerating can keep the segment in step
        // with swipes.
        m_scrollView->setDelegate(this);
    }
    return m_scrollView;
}

RankSceneModel* RankScene::sceneModel()
{
    if (!m_sceneModel)
        m_sceneModel = KXSceneModel::SceneModel<RankSceneModel>(this);
    return m_sceneModel;
}

QList<RankItem*> RankScene::listsWithTableView(kit::TableView* tableView) const
{
    // Without a model, or before one has arrived, every table gets an empty list.
    const RankModel* model = m_sceneModel ? m_sceneModel->rankModel.get().data() : nullptr;
    if (!model)
        return {};
    // A null table gets the gift list.
    return tableView && tableView->tag() == kGameTableTag ? model->game_list : model->gift_list;
}

QList<RankItem*> RankScene::lists() const
{
    // No segment control, or no selection (index below 0), counts as the game page.
    const bool game = !m_segCon || m_segCon->selectedIndex() <= 0;
    return listsWithTableView(game ? static_cast<kit::TableView*>(m_gameTable) : m_giftTable);
}

void RankScene::viewDidLoad()
{
    KXScene::viewDidLoad();
    kit::NavigationController* nav = navigationController();
    // The HUD goes on the navigation controller's view when there is one, so it covers the whole
    // screen.
    m_hudHost = nav ? nav->view() : view();
    kit::Hud::show(m_hudHost);
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("排行榜"));
    // The tables exist before the request goes out, so the observers below always have tables to
    // reload.
    addViews();
    sceneModel()->requestRankFromServer();

    sceneModel()->rankModel.observe(this, [this](const QPointer<RankModel>& model) {
        // A null model is ignored; the HUD and refresh indicators stay until a model or a failure
        // arrives.
        if (!model)
            return;
        reloadData();
        hideHud();
        hideLoading();
    });
    RankRequest* request = sceneModel()->rankRequest;
    request->state.observe(this, [this, request](const QString&) {
        // Only a failed request acts here: the HUD and spinners stop, and the tables reload to
        // show the empty view when their lists are empty.
        if (!request->failed())
            return;
        hideHud();
        hideLoading();
        reloadData();
    });
}

void RankScene::viewDidAppear(bool animated)
{
    KXScene::viewDidAppear(animated);
    // Pulling down either table sends the same request again, which refreshes both pages.
    addPullToRefresh();
}

void RankScene::viewDidLayoutSubviews()
{
    KXScene::viewDidLayoutSubviews();
    const qreal w = view()->width(), h = view()->height();
    const qreal top = RankSceneDetail::kSegmentHeight;
    segCon()->setFrame(QRectF(0, 0, w, top));
    scrollView()->setFrame(QRectF(0, top, w, std::max<qreal>(0, h - top)));
    const qreal pageH = scrollView()->height();
    // The content view spans two pages of the scroll view's height; the game table takes the first
    // and the gift table the second.
    m_contentView->setFrame(QRectF(0, 0, 2 * w, pageH));
    m_gameTable->setFrame(QRectF(0, 0, w, pageH));
    m_giftTable->setFrame(QRectF(w, 0, w, pageH));
    scrollView()->setContentSize(QSizeF(2 * w, pageH));
    // The offset is reset only when the width changes, so later layout passes never snap a page
    // that is already showing. At w = 375 with index 1 selected, the offset becomes 375; an index
    // of -1 is treated as 0.
    if (w != m_laidOutWidth) {
        m_laidOutWidth = w;
        scrollView()->setContentOffset(QPointF(std::max(0, segCon()->selectedIndex()) * w, 0));
    }
}

void RankScene::addViews()
{
    kit::View* root = view();
    root->addSubview(segCon());
    segCon()->selectIndex(0);
    root->addSubview(scrollView());
    m_contentView = new kit::View(QRectF(), scrollView());
    // Each table registers both cell kinds, because section 0 uses MyRankCell and section 1 uses
    // NewRankCell.
    auto makeTable = [this](int tag) {
        auto* table = new KXTableView(QRectF(), kit::TableViewStyle::Plain, m_contentView);
        table->setTag(tag);
        table->registerCellClass<NewRankCell>(NewRankCell::kIdentifier);
        table->registerCellClass<MyRankCell>(MyRankCell::kIdentifier);
        table->setDataSource(this);
        table->setDelegate(this);
        table->setTableFooterView(new kit::View());
        // This matches heightForRow, so both give rows of 80 points.
        table->setRowHeight(RankCellLayout::kRowHeight);
        table->allowsSelection = false;
        table->setSeparatorColor(AppColor::mainLightBlueColor());
        return table;
    };
    m_gameTable = makeTable(kGameTableTag);
    m_giftTable = makeTable(kGiftTableTag);
}

void RankScene::addPullToRefresh()
{
    QPointer<RankScene> self(this);
    for (KXTableView* table : {m_gameTable.data(), m_giftTable.data()})
        if (table)
            table->addHeaderWithBlock([self] {
                if (self)
                    self->sceneModel()->requestRankFromServer();
            });
}

void RankScene::reloadData()
{
    for (KXTableView* table : {m_gameTable.data(), m_giftTable.data()}) {
        if (!table)
            continue;
        // The empty view is chosen per table, so one page can show it while the other lists
        // entries.
        if (listsWithTableView(table).isEmpty())
            table->showEmptyDataView();
        else
            table->hideEmptyDataView();
        table->reloadData();
    }
}

void RankScene::hideLoading()
{
    for (KXTableView* table : {m_gameTable.data(), m_giftTable.data()})
        if (table)
            table->stopAllRefresh();
}

void RankScene::hideHud()
{
    // The HUD is hidden only while its host view still exists.
    if (m_hudHost)
        kit::Hud::hideFor(m_hudHost);
}

void RankScene::showUserProfileViewWithUserID(const QString& userId)
{
    if (!m_userCard) {
        // The card manager is made by class name only once. If that fails, a warning is logged and
        // the next tap tries again.
        m_userCard = kit::LayoutRegistry::create(kUserCardClass);
        if (!m_userCard) {
            KXLogger::warn(QStringLiteral("RankScene | showUserProfileViewWithUserID | no %1").arg(kUserCardClass));
            return;
        }
        // Giving the card the scene as parent ends its life with the scene's.
        m_userCard->setParent(this);
        QMetaObject::invokeMethod(m_userCard, "setIsNotInLiveRoom", Q_ARG(bool, true));
    }
    // Each tap asks the same card for the new user's info.
    QMetaObject::invokeMethod(m_userCard, "requestUserInfo", Q_ARG(QString, userId));
}

int RankScene::numberOfSections(kit::TableView*)
{
    // Section 0 is the user's own standing and section 1 is the ranked list.
    return 2;
}

int RankScene::numberOfRows(kit::TableView* tableView, int section)
{
    // Section 0 always has one row, even without a model.
    return section == 0 ? 1 : int(listsWithTableView(tableView).size());
}

double RankScene::heightForRow(kit::TableView*, const kit::IndexPath&)
{
    return RankCellLayout::kRowHeight;
}

kit::TableViewCell* RankScene::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    QPointer<RankScene> self(this);
    if (indexPath.section == 0) {
        auto* cell = qobject_cast<MyRankCell*>(tableView->dequeueReusableCell(MyRankCell::kIdentifier));
        // Without a model the standing row gets place -1 and amount 0.
        const RankModel* model = m_sceneModel ? m_sceneModel->rankModel.get().data() : nullptr;
        const bool game = tableView->tag() == kGameTableTag;
        if (game)
            cell->configCellWith(model ? model->game_ranking : -1, model ? model->game_amount : 0,
                                 QStringLiteral("盈收"));
        else
            cell->configCellWith(model ? model->gift_ranking : -1, model ? model->gift_amount : 0,
                                 QStringLiteral("打赏"));
        // The own-standing avatar opens the signed-in user's card; without a session or user info
        // nothing happens.
        cell->userIconTaped = [self] {
            const LoginModel* session = SessionProvider::session();
            if (self && session && session->userInfo())
                self->showUserProfileViewWithUserID(session->userInfo()->member_id());
        };
        return cell;
    }
    auto* cell = qobject_cast<NewRankCell*>(tableView->dequeueReusableCell(NewRankCell::kIdentifier));
    const QList<RankItem*> list = listsWithTableView(tableView);
    const int i = indexPath.row;
    // An index past the list gives a null item, which clears the row.
    RankItem* item = list.value(i);
    cell->setItem(item);
    cell->lblNo()->setText(QStringLiteral("NO.%1").arg(i + 1));
    // The first three rows show the medal and the rest show the number. Row 0 shows the "rank-1"
    // image with the label hidden; row 3 shows "NO.4" with the image hidden.
    cell->lblNo()->setHidden(i < 3);
    cell->imgRank()->setHidden(i > 2);
    if (i <= 2)
        cell->imgRank()->setImage(kit::ImageCache::imageNamed(QStringLiteral("rank-%1").arg(i + 1)));
    // The badge shows only for a positive key count; text that is not a number reads as 0 and
    // hides it.
    cell->viewKey()->setHidden(!item || item->luckykey.toLongLong() <= 0);
    // The callback is set again on every dequeue, so a reused cell opens the card of the item it
    // now holds.
    cell->userIconTaped = [self](RankItem* tapped) {
        if (self && tapped)
            self->showUserProfileViewWithUserID(QString::number(tapped->member_id));
    };
    return cell;
}

void RankScene::scrollViewDidEndDecelerating(kit::ScrollView* scrollView)
{
    // The check skips any other scroll view that reports here and avoids dividing by a zero width.
    if (scrollView != m_scrollView || scrollView->width() <= 0)
        return;
    // The division truncates, so an offset of 375 on a 375-wide view selects segment 1.
    segCon()->selectIndex(int(scrollView->contentOffset().x() / scrollView->width()));
}
