/*
 * Tests kit::TableView against Source, one object that is both its data source and its delegate.
 * Source's fields set the sections, row heights, headers and selection answers, and they count the
 * cells made and asked for. The fixture puts a 375 by 667 plain table in the fixture's root view.
 * Each test changes Source and then reloads, inserts or deletes so the table asks again. The cases
 * cover cell reuse while scrolling, row and header geometry, scrolling to a row, taps, drags,
 * swipe-to-delete and how the selection follows its row.
 */
#include "kit/Button.h"
#include "KitFixture.h"
#include "kit/Clock.h"
#include "kit/Label.h"
#include "kit/TableView.h"
#include "kit/TableViewCell.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace TableViewTestCases {

using kit::Clock;
using kit::IndexPath;
using kit::TableView;
using kit::TableViewCell;

// Sections of rows; a cell shows "section-row" in its text label.
struct Source : kit::TableViewDataSource, kit::TableViewDelegate {
    // One section of 1000 rows unless a test replaces it; numberOfRows reads a missing section as
    // 0 through QList::value.
    QList<int> rows {1000};
    // Heights by row. A row absent here makes heightForRow return -1, and the tests then expect
    // the standard 44.
    QHash<IndexPath, qreal> heights;
    QStringList headers;
    // Counts only cells built new, not cells dequeued.
    int created = 0;
    // Counts every cellForRow call, whether the cell is reused or new.
    int asked = 0;
    QList<IndexPath> selected;
    QList<IndexPath> deleted;
    bool deletable = false;
    // {-2, -2} means no redirect, and willSelectRow then returns the tapped row. Any other value,
    // such as {-1, -1}, is returned in its place.
    IndexPath redirect {-2, -2};
    // Runs once, while the next cell is being made.
    std::function<void()> whileMaking;

    int numberOfSections(TableView*) override { return int(rows.size()); }
    int numberOfRows(TableView*, int s) override { return rows.value(s); }
    TableViewCell* cellForRow(TableView* t, const IndexPath& p) override
    {
        ++asked;
        // std::exchange clears whileMaking before calling it, so the hook runs once even if it
        // makes the table ask for another cell.
        if (whileMaking)
            std::exchange(whileMaking, nullptr)();
        // Reuses a cell with the "row" identifier when the table has one; only a newly built cell
        // counts as created.
        TableViewCell* cell = t->dequeueReusableCell(QStringLiteral("row"));
        if (!cell) {
            cell = new TableViewCell(QStringLiteral("row"));
            ++created;
        }
        cell->textLabel()->setText(QStringLiteral("%1-%2").arg(p.section).arg(p.row));
        return cell;
    }
    QString titleForHeader(TableView*, int s) override { return headers.value(s); }
    void commitEditing(TableView*, kit::TableViewCellEditingStyle, const IndexPath& p) override { deleted << p; }
    double heightForRow(TableView*, const IndexPath& p) override { return heights.value(p, -1); }
    IndexPath willSelectRow(TableView*, const IndexPath& p) override { return redirect.section == -2 ? p : redirect; }
    void didSelectRow(TableView*, const IndexPath& p) override { selected << p; }
    kit::TableViewCellEditingStyle editingStyleForRow(TableView*, const IndexPath&) override
    {
        return deletable ? kit::TableViewCellEditingStyle::Delete : kit::TableViewCellEditingStyle::None;
    }
};

class TableViewTest : public KitFixtureDetail::KitFixture {
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        table = new TableView(QRectF(0, 0, 375, 667), kit::TableViewStyle::Plain, root);
        table->setDataSource(&source);
        // Source serves both roles, so one object answers the data questions and records
        // selections and deletions.
        table->setDelegate(&source);
    }
    QPointF rowCenter(const IndexPath& p)
    {
        // Converts the row's centre from table content coordinates to window coordinates for taps
        // and drags.
        return table->convertPoint(table->rectForRow(p).center(), nullptr);
    }
    // Texts of the rows that have cells, in the order indexPathsForVisibleRows gives them.
    QStringList visibleTexts()
    {
        QStringList out;
        for (const IndexPath& p : table->indexPathsForVisibleRows())
            out << table->cellForRow(p)->textLabel()->text();
        return out;
    }

    TableView* table = nullptr;
    Source source;
};

TEST_F(TableViewTest, OnlyVisibleRowsHaveCellsAndScrollingReusesThem)
{
    table->reloadData();
    // 667 / 44 is 15 in integer division: 15 full rows fill 660 points and a 16th covers the last
    // 7.
    const int onScreen = 667 / 44 + 1; // 16 rows touch the screen
    EXPECT_EQ(table->visibleCells().size(), onScreen);
    EXPECT_EQ(source.created, onScreen);
    // 1000 rows of 44 give 44000 points of content.
    EXPECT_EQ(table->contentSize(), QSizeF(375, 44000));
    // Row 20 starts at 880, below the 667 points shown, so it has no cell.
    EXPECT_EQ(table->cellForRow(IndexPath::forRow(20, 0)), nullptr);

    // Scrolling step by step hands cells that left the top to rows entering at the bottom.
    for (int y = 0; y <= 20000; y += 37)
        table->setContentOffset(QPointF(0, y));
    // One spare is allowed: at an offset such as 40, rows 0 to 16 all touch the screen, which
    // makes 17 cells at once.
    EXPECT_LE(source.created, onScreen + 1);
    // The loop ends at 19980, the last multiple of 37 not above 20000, and 19980 / 44 = 454.09
    // puts row 454 at the top.
    EXPECT_EQ(visibleTexts().first(), "0-454");
    TableViewCell* cell = table->cellForRow(IndexPath::forRow(460, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(table->indexPathForCell(cell), IndexPath::forRow(460, 0));
    // Row 460 starts at 460 * 44 = 20240 in content coordinates.
    EXPECT_EQ(cell->frame(), QRectF(0, 460 * 44, 375, 44));

    // A jump far away reuses the whole set; nothing new is made.
    const int before = source.created;
    // 40000 / 44 = 909.09, so row 909 is on top and no earlier row is still shown; every cell is
    // taken from the reuse set.
    table->setContentOffset(QPointF(0, 40000));
    EXPECT_EQ(source.created, before);
    EXPECT_EQ(visibleTexts().first(), "0-909");
}

// Making a cell may move the table (a cell that lays itself out lays out the views above it first, and one of
// them may resize or scroll the table): the rows shown are those where the table ends up.
TEST_F(TableViewTest, RowsShownFollowTheTableMovedWhileACellIsMade)
{
    table->reloadData();
    // The hook is set between the two reloads, so it fires while the second reload makes its first
    // cell and scrolls to 50 * 44 = 2200.
    source.whileMaking = [this] { table->setContentOffset(QPointF(0, 50 * 44)); };
    table->reloadData();
    EXPECT_EQ(visibleTexts().first(), "0-50");
    // Still 16 cells, because 2200 is a row boundary, as 0 was.
    EXPECT_EQ(table->visibleCells().size(), 667 / 44 + 1);
}

TEST_F(TableViewTest, GeometryOfSectionsHeadersAndRows)
{
    // Two sections of 2 and 3 rows; row 1 of section 0 is 100 tall.
    source.rows = {2, 3};
    source.headers = {"甲", "乙"};
    source.heights.insert(IndexPath::forRow(1, 0), 100);
    auto* header = new kit::View(QRectF(0, 0, 375, 50));
    table->setTableHeaderView(header);
    table->reloadData();
    // Row (0,0) starts at 50 + 28 = 78 and row 1 follows at 122, ending at 222. Section 1's header
    // fills 222 to 250, so its row 0 is at 250 and its row 2 at 250 + 2 * 44 = 338.
    struct Case {
        IndexPath path;
        QRectF rect;
    };
    // Table header 50, section headers 28 (plain, with a title), rows 44 unless told.
    const Case cases[] = {
        {IndexPath::forRow(0, 0), {0, 78, 375, 44}},
        {IndexPath::forRow(1, 0), {0, 122, 375, 100}},
        {IndexPath::forRow(0, 1), {0, 250, 375, 44}},
        {IndexPath::forRow(2, 1), {0, 338, 375, 44}},
    };
    // Each rect must also map back to its row when its centre is hit-tested.
    for (const Case& c : cases) {
        EXPECT_EQ(table->rectForRow(c.path), c.rect);
        EXPECT_EQ(table->indexPathForRowAtPoint(c.rect.center()), c.path);
    }
    // 338 + 44 = 382: the last row ends the content.
    EXPECT_EQ(table->contentSize().height(), 382);
    EXPECT_EQ(table->rectForHeader(1), QRectF(0, 222, 375, 28));
    ASSERT_NE(table->headerView(1), nullptr);
    EXPECT_EQ(qobject_cast<kit::Label*>(table->headerView(1)->subviews().value(0))->text(), "乙");

    struct Scroll {
        kit::TableViewScrollPosition position;
        qreal offset;
    };
    // Section 1 now has 30 rows; section 0 keeps its 100-point row, so section 1's rows still
    // start at 250.
    source.rows = {2, 30};
    table->reloadData();
    // Row 12 of section 1 starts at 250 + 528 = 778. Top puts 778 at the top. Middle puts the
    // row's centre, 800, at half of 667, giving 466.5. Bottom puts the row's end, 822, at the
    // bottom, giving 155.
    const Scroll scrolls[] = {
        {kit::TableViewScrollPosition::Top, 250 + 12 * 44},
        {kit::TableViewScrollPosition::Middle, 250 + 12 * 44 + 22 - 333.5},
        {kit::TableViewScrollPosition::Bottom, 250 + 13 * 44 - 667},
    };
    for (const Scroll& c : scrolls) {
        // Not animated, so the offset is final at once, and a cell for the row exists there.
        table->scrollToRow(IndexPath::forRow(12, 1), c.position, false);
        EXPECT_EQ(table->contentOffset().y(), c.offset);
        EXPECT_NE(table->cellForRow(IndexPath::forRow(12, 1)), nullptr);
    }
    // Row 29 at the top would need 250 + 29 * 44 = 1526, more than the content of 1570 minus the
    // 667 shown allows, so the offset stops at its maximum.
    table->scrollToRow(IndexPath::forRow(29, 1), kit::TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y(), table->maximumContentOffset().y()); // never past the end

    // A plain header stays at the top while its section scrolls under it, until the section ends.
    source.rows = {2, 30};
    table->reloadData();
    table->setContentOffset(QPointF(0, 400));
    // Section 1 spans 222 to 1570, so at offset 400 its header is pinned at 400 instead of 222.
    EXPECT_EQ(table->headerView(1)->frame().top(), 400);
    // Section 0 ends at 222, above the offset, so its header has no view.
    EXPECT_EQ(table->headerView(0), nullptr);
}

TEST_F(TableViewTest, TapSelectsUnlessRedirectedOrDragged)
{
    source.rows = {30};
    table->reloadData();
    // Lays out before tapping so cells have frames for hit-testing.
    window.layoutIfNeeded();
    window.tap(rowCenter(IndexPath::forRow(2, 0)));
    ASSERT_EQ(source.selected.size(), 1);
    EXPECT_EQ(source.selected[0], IndexPath::forRow(2, 0));
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::forRow(2, 0));
    EXPECT_TRUE(table->cellForRow(IndexPath::forRow(2, 0))->isSelected());

    table->deselectRow(IndexPath::forRow(2, 0), false);
    EXPECT_FALSE(table->cellForRow(IndexPath::forRow(2, 0))->isSelected());

    // A drag scrolls instead of selecting.
    source.selected.clear();
    const QPointF from = rowCenter(IndexPath::forRow(5, 0));
    window.press(from);
    // Ten moves 16 ms apart, 10 points each, drag the finger 100 points up, which moves the
    // content up and raises the offset.
    for (int i = 1; i <= 10; ++i) {
        Clock::shared().advance(16);
        window.move(from - QPointF(0, i * 10));
    }
    window.release(from - QPointF(0, 100));
    // Lets the drag's scrolling finish before the offset is checked.
    Clock::shared().runUntilIdle();
    EXPECT_TRUE(source.selected.isEmpty());
    EXPECT_GT(table->contentOffset().y(), 0);

    // willSelectRow can refuse.
    source.redirect = IndexPath {-1, -1};
    // tapRow goes through willSelectRow as a touch does; the {-1, -1} answer refuses the row, and
    // nothing is left selected.
    table->tapRow(IndexPath::forRow(3, 0));
    EXPECT_TRUE(source.selected.isEmpty());
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath {-1, -1}));
}

TEST_F(TableViewTest, InsertAndDeleteMoveTheSelectionWithItsRow)
{
    source.rows = {10};
    table->reloadData();
    table->selectRow(IndexPath::forRow(5, 0), false);
    // The source's count is changed before each call so it matches the table's arithmetic: 10 + 2
    // = 12, 12 - 2 = 10, 10 - 1 = 9.
    source.rows = {12};
    table->insertRows({IndexPath::forRow(0, 0), IndexPath::forRow(8, 0)});
    // Inserting at 0 moves the selected row 5 to 6. The insert at 8 lies after 6 and leaves it
    // alone.
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::forRow(6, 0));
    source.rows = {10};
    table->deleteRows({IndexPath::forRow(1, 0), IndexPath::forRow(2, 0)});
    // Rows 1 and 2 both lie before 6, so the selection moves to 4.
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::forRow(4, 0));
    source.rows = {9};
    table->deleteRows({IndexPath::forRow(4, 0)});
    // Deleting the selected row itself clears the selection.
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath {-1, -1}));
    EXPECT_EQ(table->numberOfRows(0), 9);

    // reloadRows asks for that row again only.
    source.asked = 0;
    table->reloadRows({IndexPath::forRow(3, 0)});
    // asked counts cellForRow calls, so only row 3 was made again.
    EXPECT_EQ(source.asked, 1);
}

TEST_F(TableViewTest, SwipeLeftShowsDeleteAndItsTapCommits)
{
    source.rows = {5};
    source.deletable = true;
    table->reloadData();
    window.layoutIfNeeded();
    const QPointF from = rowCenter(IndexPath::forRow(1, 0));
    // Dragging 120 points left in 8 steps reveals the row's delete action.
    window.drag(from, from - QPointF(120, 0), 8);
    EXPECT_EQ(table->editingRow(), IndexPath::forRow(1, 0));
    TableViewCell* cell = table->cellForRow(IndexPath::forRow(1, 0));
    kit::Button* button = nullptr;
    // The delete control is found as a Button among the cell's subviews; the last one found is
    // kept.
    for (kit::View* v : cell->subviews())
        if (auto* b = qobject_cast<kit::Button*>(v))
            button = b;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->currentTitle(), "Delete");
    // Lays out again so the revealed button has its frame before the tap.
    window.layoutIfNeeded();
    window.tap(button->convertPoint(button->bounds().center(), nullptr));
    // The tap commits the deletion of that row, ends editing and is not taken as a row selection.
    EXPECT_EQ(source.deleted, QList<IndexPath> {IndexPath::forRow(1, 0)});
    EXPECT_FALSE(table->editingRow().isValid());
    EXPECT_TRUE(source.selected.isEmpty());
}

} // namespace TableViewTestCases
