/*
 * Tests the paged list base class and its table helpers through PagedList, which serves `total`
 * numbered records from memory. The base sets page and size and calls requestData or pushDown.
 * PagedList then fetches a page, appends rows, and stops both refresh controls. The tests cover
 * paging with failures, the shared no-data picture, the sectioned style, selection,
 * swipe-to-delete, the cell reuse loaders, KXTableView and refresh titles. The window fixture
 * supplies m_window and m_root.
 */
#include "BaseTableViewTest.h"

#include "App/Table/KXTableView.h"
#include "App/Table/OPABaseTableView.h"
#include "App/Table/PullRefreshHelper.h"
#include "App/Table/ScrollViewKXExtent.h"
#include "App/Table/VQTableView.h"

#include "kit/Button.h"
#include "kit/Clock.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/RefreshFooter.h"
#include "kit/RefreshHeader.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include "App/WindowFixture.h"
#include <memory>
#include <vector>

namespace {

// A list over a fake server of `total` numbered records. Like the application's lists it fetches in
// requestData and pushDown after the base has moved the page, and on a failed load-more steps page back.
class PagedList : public OPABaseTableView {
public:
    using OPABaseTableView::OPABaseTableView;
    using OPABaseTableView::cellForRow;

    // One fetch request as the list saw it: the page and page size at the moment of the fetch.
    struct Ask {
        int page, size;
        bool operator==(const Ask&) const = default;
    };
    std::vector<Ask> asked;
    // Makes only the next fetch fail, then clears itself.
    bool failNext = false;
    int total = 45;

    void requestData() override
    {
        // The base runs first, so fetch reads the page it has reset; the steps expect page 1 and
        // size 20 here.
        OPABaseTableView::requestData();
        fetch(true);
    }
    void pushDown() override
    {
        // The base has already advanced page, for example from 1 to 2, so fetch asks for {2, 20}.
        OPABaseTableView::pushDown();
        fetch(false);
    }
    kit::TableViewCell* cellForRow(kit::TableView*, const kit::IndexPath& indexPath) override
    {
        HookedCell* cell = VQTableView::load_reuseable_cell_with_class<HookedCell>(this);
        // Each row's cell gets that row's value both as data and as label text.
        cell->set_data(data().value(indexPath.row));
        cell->textLabel()->setText(data().value(indexPath.row).toString());
        return cell;
    }

private:
    void fetch(bool refresh)
    {
        asked.push_back({page, size});
        if (failNext) {
            failNext = false;
            // Only a failed load-more steps back, undoing the base's advance; a failed refresh
            // keeps the page and the rows it had.
            if (!refresh)
                page -= 1;
            PullRefreshHelper::stop_all_refresh(this);
            return;
        }
        if (refresh)
            data().clear();
        // Rows (page-1)*size up to min(total, page*size); page 3 of size 20 with total 45 adds
        // 40..44, making 45 rows in all.
        for (int i = (page - 1) * size; i < qMin(total, page * size); ++i)
            data().append(i);
        reloadData();
        // Both controls stop on success and on failure, so neither is left refreshing.
        PullRefreshHelper::stop_all_refresh(this);
    }
};

class Lists : public WindowFixture {
protected:
    static kit::View* noData() { return ScrollViewKXExtent::noDataView(); }
    // Depth-first search that returns the first button with that title at any depth, or nullptr.
    static kit::Button* findButton(kit::View* view, const QString& title)
    {
        for (kit::View* v : view->subviews()) {
            if (auto* b = qobject_cast<kit::Button*>(v); b && b->currentTitle() == title)
                return b;
            if (kit::Button* found = findButton(v, title))
                return found;
        }
        return nullptr;
    }

};

TEST_F(Lists, PagingAcrossRefreshLoadMoreAndFailure)
{
    // A new list starts at page 1 with size 10.
    auto* list = new PagedList(QRectF(0, 0, 375, 600), kit::TableViewStyle::Plain, m_root);
    EXPECT_EQ(list->page, 1);
    EXPECT_EQ(list->size, 10);
    list->addPullToRefreshWith(true, true);
    ASSERT_NE(list->refreshHeader(), nullptr);
    ASSERT_NE(list->refreshFooter(), nullptr);

    using Ask = PagedList::Ask;
    // Each step expects exactly one fetch request and gives the page and row count afterwards. A
    // failed load-more asks for page 3 but falls back to 2 with 40 rows; the retry asks for 3
    // again and ends at 45. A failed pull keeps page 1 and its 20 rows.
    const struct {
        const char* what;
        std::function<void()> act;
        Ask asks;
        int page;
        int rows;
    } steps[] = {
        {"pull", [&] { PullRefreshHelper::start_header_refresh(list); }, {1, 20}, 1, 20},
        {"load more", [&] { PullRefreshHelper::start_footer_refresh(list); }, {2, 20}, 2, 40},
        {"failed load more", [&] { list->failNext = true; PullRefreshHelper::start_footer_refresh(list); }, {3, 20}, 2, 40},
        {"load more again", [&] { PullRefreshHelper::start_footer_refresh(list); }, {3, 20}, 3, 45},
        {"pull again", [&] { PullRefreshHelper::start_header_refresh(list); }, {1, 20}, 1, 20},
        {"failed pull", [&] { list->failNext = true; list->requestData(); }, {1, 20}, 1, 20},
    };
    for (const auto& s : steps) {
        list->asked.clear();
        s.act();
        EXPECT_EQ(list->asked, std::vector<Ask> {s.asks}) << s.what;
        EXPECT_EQ(list->page, s.page) << s.what;
        EXPECT_EQ(list->size, 20) << s.what;
        EXPECT_EQ(list->numberOfRows(0), s.rows) << s.what;
        // After every step, failures included, neither control is still refreshing.
        EXPECT_FALSE(list->refreshHeader()->isRefreshing()) << s.what;
        EXPECT_FALSE(list->refreshFooter()->isRefreshing()) << s.what;
    }

    // The controls hold the list weakly and go when asked.
    list->hidePullToRefreshWith(true, false);
    EXPECT_EQ(list->refreshHeader(), nullptr);
    EXPECT_NE(list->refreshFooter(), nullptr);
    list->hidePullToRefreshWith(false, true);
    EXPECT_EQ(list->refreshFooter(), nullptr);
}

TEST_F(Lists, EmptyListShowsTheSharedPictureAndHidesTheFooter)
{
    auto* first = new PagedList(QRectF(0, 0, 375, 300), kit::TableViewStyle::Plain, m_root);
    first->addPullToRefreshWith(true, true);
    first->reloadData();
    ASSERT_NE(noData(), nullptr);
    EXPECT_EQ(noData()->superview(), first);
    // The picture sits at the center of the list's 375 by 300 bounds.
    EXPECT_EQ(noData()->center(), QPointF(187.5, 150));
    EXPECT_EQ(static_cast<kit::ImageView*>(noData())->image(), kit::ImageCache::imageNamed("v2_no_msg"));
    // The footer is hidden while the list has no rows and shows again once a row is added.
    EXPECT_TRUE(first->refreshFooter()->isHidden());

    first->data().append(1);
    first->reloadData();
    EXPECT_EQ(noData()->superview(), nullptr);
    EXPECT_FALSE(first->refreshFooter()->isHidden());

    // Two empty lists share the one picture: it moves to the one that asked last.
    first->data().clear();
    first->reloadData();
    // The second empty list takes the one shared picture, centered in its own 200 by 200 bounds at
    // (100, 100).
    auto* second = new PagedList(QRectF(0, 300, 200, 200), kit::TableViewStyle::Plain, m_root);
    second->reloadData();
    kit::View* picture = noData();
    EXPECT_EQ(picture->superview(), second);
    EXPECT_EQ(picture->center(), QPointF(100, 100));
    // Asking from first removes the picture even though it now sits in second.
    ScrollViewKXExtent::hideNoDataView(first); // from either list
    EXPECT_EQ(picture->superview(), nullptr);

    // A list with rows leaves the picture of another, empty list alone.
    second->reloadData();
    first->data().append(7);
    // Reloading first with a row hides the picture only when first shows it, so second keeps it.
    first->reloadData();
    EXPECT_EQ(noData()->superview(), second);

    // The picture goes with the list that shows it; the next empty list gets a new one.
    delete second;
    // Deleting the list that holds the picture deletes the picture as well, and the shared pointer
    // reads null afterwards.
    EXPECT_EQ(noData(), nullptr);
    first->data().clear();
    first->reloadData();
    ASSERT_NE(noData(), nullptr);
    EXPECT_EQ(noData()->superview(), first);
}

TEST_F(Lists, SectionStyleRowsAndFooter)
{
    auto* list = new PagedList(QRectF(0, 0, 375, 600), kit::TableViewStyle::Plain, m_root);
    list->addPullToRefreshWith(false, true);
    // With cusStyle 1 each data entry is a section: a list gives one row per element, any other
    // value one row, and an empty list none.
    list->cusStyle = 1;
    list->setData({QVariantList {1, 2, 3}, QStringLiteral("one record"), QVariantList {}});
    list->reloadData();
    ASSERT_EQ(list->numberOfSections(), 3);
    EXPECT_EQ(list->numberOfRows(0), 3);
    EXPECT_EQ(list->numberOfRows(1), 1); // not a list: one row
    EXPECT_EQ(list->numberOfRows(2), 0);
    EXPECT_TRUE(list->refreshFooter()->isHidden()); // an empty section hides the footer
    // The data itself is not empty, so this list shows no no-data picture.
    EXPECT_TRUE(noData() == nullptr || noData()->superview() != list);
}

// Records the selections and deletions the list reports to its delegate.
struct Taps : OPABaseTableViewDelegate {
    std::vector<kit::IndexPath> selected, deleted;
    void didSelectRowAtIndexPath(const kit::IndexPath& p) override { selected.push_back(p); }
    void deleteRowAtIndexPath(const kit::IndexPath& p) override { deleted.push_back(p); }
};

TEST_F(Lists, TapsKeepOrDropTheSelection)
{
    // With tapState false the tap selects and then drops the selection; with true the row stays
    // selected.
    for (bool tapState : {false, true}) {
        auto* list = new PagedList(QRectF(0, 0, 375, 600), kit::TableViewStyle::Plain, m_root);
        list->setData({10, 11, 12});
        list->tapState = tapState;
        Taps taps;
        list->setTableViewDelegate(&taps);
        std::vector<kit::IndexPath> blocks;
        list->didSelectBlock = [&](const kit::IndexPath& p) { blocks.push_back(p); };
        // Layout must run first so rectForRow and hit-testing see real cells.
        kit::View::layoutPendingViews();

        const QRectF row = list->rectForRow({0, 1});
        // nullptr converts into window coordinates, where taps are delivered.
        m_window->tap(list->convertPoint(row.center(), nullptr));
        EXPECT_EQ(taps.selected, std::vector<kit::IndexPath> {kit::IndexPath({0, 1})}) << tapState;
        EXPECT_EQ(blocks, taps.selected) << tapState;
        // {-1, -1} means no row is selected.
        EXPECT_EQ(list->indexPathForSelectedRow(), tapState ? kit::IndexPath({0, 1}) : kit::IndexPath({-1, -1}));
        // The delegate lives on this loop's stack, so it is detached before the list goes.
        list->setTableViewDelegate(nullptr);
        list->removeFromSuperviewAndDelete();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Lists, SwipeToDeleteOnlyWhenAllowedAndOnlyTellsTheDelegate)
{
    for (bool allowed : {false, true}) {
        auto* list = new PagedList(QRectF(0, 0, 375, 600), kit::TableViewStyle::Plain, m_root);
        list->setData({10, 11, 12});
        list->showDeleteView = allowed;
        Taps taps;
        list->setTableViewDelegate(&taps);
        kit::View::layoutPendingViews();

        const QRectF row = list->rectForRow({0, 2});
        // A 150-point right-to-left drag across row 2 opens its delete button only when
        // showDeleteView is set.
        m_window->drag(list->convertPoint(QPointF(300, row.center().y()), nullptr),
                       list->convertPoint(QPointF(150, row.center().y()), nullptr));
        EXPECT_EQ(list->editingRow().isValid(), allowed);
        if (allowed) {
            kit::Button* remove = findButton(list->cellForRow({0, 2}), QStringLiteral("删除"));
            ASSERT_NE(remove, nullptr);
            kit::View::layoutPendingViews();
            m_window->tap(remove->convertPoint(remove->boundsCenter(), nullptr));
            EXPECT_EQ(taps.deleted, std::vector<kit::IndexPath> {kit::IndexPath({0, 2})});
            // The list only tells the delegate; the row stays until the delegate removes it.
            EXPECT_EQ(list->numberOfRows(0), 3); // the delegate removes the row
        }
        // Without permission the data source ignores a deletion even when asked directly.
        list->commitEditing(list, kit::TableViewCellEditingStyle::Delete, {0, 0});
        EXPECT_EQ(taps.deleted.size(), allowed ? 2u : 0u);
        list->setTableViewDelegate(nullptr);
        list->removeFromSuperviewAndDelete();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Lists, ReuseLoadersInitEveryNewCellOnceAndEveryHandOut)
{
    auto* table = new kit::TableView(QRectF(0, 0, 375, 200), kit::TableViewStyle::Plain, m_root);
    // Loading by class registers the class under its own name, on first use only.
    EXPECT_FALSE(table->hasRegisteredCell(QStringLiteral("HookedCell")));
    HookedCell* first = VQTableView::load_reuseable_cell_with_class<HookedCell>(table);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->reuseIdentifier(), QStringLiteral("HookedCell"));
    EXPECT_TRUE(table->hasRegisteredCell(QStringLiteral("HookedCell")));
    HookedCell* second = VQTableView::load_reuseable_cell_with_class<HookedCell>(table);
    ASSERT_NE(second, first);
    for (HookedCell* c : {first, second}) {
        // Each newly made cell has run its init hook once and its reuse hook once.
        EXPECT_EQ(c->inits, 1);
        EXPECT_EQ(c->reuses, 1);
    }

    // Reused cells are handed out again without being made again.
    auto* list = new PagedList(QRectF(0, 0, 375, 100), kit::TableViewStyle::Plain, m_root);
    list->setData({1, 2, 3, 4, 5, 6, 7, 8});
    // The static counters are reset only after setup, so they count just this list's cells.
    HookedCell::made = HookedCell::initsInAll = HookedCell::reusesInAll = 0;
    kit::View::layoutPendingViews();
    // An offset of 220 is five 44-point rows, so scrolling recycles cells into lower rows.
    list->setContentOffset(QPointF(0, 44 * 5));
    kit::View::layoutPendingViews();
    list->reloadData();
    kit::View::layoutPendingViews();
    EXPECT_EQ(HookedCell::initsInAll, HookedCell::made);
    // More hand-outs than cells made shows reuse; at least 8 means each of the 8 rows got a cell
    // at least once.
    EXPECT_LT(HookedCell::made, HookedCell::reusesInAll);
    EXPECT_GE(HookedCell::reusesInAll, 8);

    // With a style the loader makes the cell itself; cells without hooks are handed out as they are.
    auto* fresh = new kit::TableView(QRectF(0, 0, 375, 200), kit::TableViewStyle::Plain, m_root);
    // The style loader makes the cell itself and leaves the class unregistered on this table.
    auto* styled = VQTableView::load_reuseable_cell_with_style<HookedCell>(fresh, kit::TableViewCellStyle::Subtitle);
    EXPECT_FALSE(fresh->hasRegisteredCell(QStringLiteral("HookedCell")));
    EXPECT_EQ(styled->cellStyle(), kit::TableViewCellStyle::Subtitle);
    EXPECT_EQ(styled->inits, 1);
    // A cell class without the hooks is still handed out.
    PlainCell* plain = VQTableView::load_reuseable_cell_with_class<PlainCell>(table);
    EXPECT_NE(plain, nullptr);
    // These cells were never added to a table, so the test deletes them directly.
    delete styled;
    delete plain;
    delete first;
    delete second;

    // HookedCell's height for 20 is 80, while the base cell reports 44 for the same data.
    EXPECT_EQ(HookedCell::my_height_with_data(20), 80);
    EXPECT_EQ(VQTableViewCell::my_height_with_data(20), 44);
}

TEST_F(Lists, KXTableViewHeaderAndOwnEmptyPicture)
{
    auto* table = new KXTableView(QRectF(0, 0, 300, 400), kit::TableViewStyle::Plain, m_root);
    // The picture is made once, and every later call returns that same view.
    kit::ImageView* picture = table->imageView();
    EXPECT_EQ(table->imageView(), picture);
    EXPECT_EQ(picture->image(), kit::ImageCache::imageNamed("v2_no_msg"));
    table->showEmptyDataView();
    EXPECT_EQ(picture->superview(), table);
    // The picture is centered in the table's 300 by 400 bounds.
    EXPECT_EQ(picture->center(), QPointF(150, 200));
    table->hideEmptyDataView();
    EXPECT_EQ(picture->superview(), nullptr);
    // Hiding a picture that is not shown does nothing.
    table->hideEmptyDataView(); // nothing to take out

    int first = 0, second = 0;
    table->addHeaderWithBlock([&] { ++first; });
    // A second header block replaces the first, so only the second runs when the refresh starts.
    table->addHeaderWithBlock([&] { ++second; });
    PullRefreshHelper::start_header_refresh(table);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(table->refreshHeader()->isRefreshing());
    table->stopAllRefresh();
    EXPECT_FALSE(table->refreshHeader()->isRefreshing());
}

TEST_F(Lists, RefreshControlTitlesFollowTheirStates)
{
    auto* table = new kit::TableView(QRectF(0, 0, 300, 400), kit::TableViewStyle::Plain, m_root);
    PullRefreshHelper::add_header_refresh_with_callback(table, [] {});
    PullRefreshHelper::add_footer_refresh_with_callback(table, [] {});
    // The three strings are the header's titles for idle, pulling and refreshing; the footer's
    // three are for idle, refreshing and no more data.
    PullRefreshHelper::config_header_refresh_with_pull_down_string(table, "下拉", "松开", "刷新中");
    PullRefreshHelper::config_footer_refresh_with_pull_up_string(table, "上拉", "加载中", "没有了");
    kit::RefreshHeader* header = table->refreshHeader();
    kit::RefreshFooter* footer = table->refreshFooter();
    EXPECT_EQ(header->title(kit::RefreshHeader::State::Idle), "下拉");
    EXPECT_EQ(header->title(kit::RefreshHeader::State::Pulling), "松开");
    EXPECT_EQ(header->title(kit::RefreshHeader::State::Refreshing), "刷新中");
    EXPECT_EQ(footer->title(kit::RefreshFooter::State::Idle), "上拉");
    EXPECT_EQ(footer->title(kit::RefreshFooter::State::Refreshing), "加载中");
    EXPECT_EQ(footer->title(kit::RefreshFooter::State::NoMoreData), "没有了");

    // After hiding the footer, a start on each control followed by stop_all_refresh leaves neither
    // one refreshing.
    PullRefreshHelper::hide_footer_refresh(table, true);
    EXPECT_TRUE(footer->isHidden());
    PullRefreshHelper::start_footer_refresh(table);
    PullRefreshHelper::start_header_refresh(table);
    PullRefreshHelper::stop_all_refresh(table);
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_FALSE(footer->isRefreshing());
    // Removing the controls clears the table's pointers to them.
    PullRefreshHelper::removeHeader(table);
    PullRefreshHelper::removeFooter(table);
    EXPECT_EQ(table->refreshHeader(), nullptr);
    EXPECT_EQ(table->refreshFooter(), nullptr);
}

} // namespace
