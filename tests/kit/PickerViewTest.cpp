// The picker wheel: a drag turns a column by whole rows, a tap brings a row into the band, and the delegate
// hears only changes made by the user.
#include "KitFixture.h"

#include "kit/DatePicker.h"
#include "kit/MaskView.h"
#include "kit/PickerView.h"

namespace PickerViewTestCases {

using KitFixtureDetail::KitFixture;

class Wheel : public kit::PickerViewDataSource, public kit::PickerViewDelegate {
public:
    int numberOfComponents(kit::PickerView*) override { return 2; }
    int numberOfRows(kit::PickerView*, int component) override { return component == 0 ? 10 : 3; }
    QString titleForRow(kit::PickerView*, int row, int) override { return QString::number(row); }
    void didSelectRow(kit::PickerView*, int row, int component) override { selections.append({component, row}); }
    QList<std::pair<int, int>> selections;
};

using PickerViewTest = KitFixture;

TEST_F(PickerViewTest, DragsAndTapsTurnTheColumnUnderTheFinger)
{
    Wheel wheel;
    auto* picker = new kit::PickerView(QRectF(0, 0, 300, kit::PickerView::kDefaultHeight), root);
    picker->setDelegate(&wheel);
    picker->setDataSource(&wheel);
    const qreal mid = kit::PickerView::kDefaultHeight / 2;
    const qreal row = kit::PickerView::kRowHeight;

    // Up by two and a bit rows in the left column: two rows on.
    window.drag(QPointF(75, mid + row), QPointF(75, mid - 1.2 * row));
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
    // Far past the end: held at the last row.
    window.drag(QPointF(75, mid + 2 * row), QPointF(75, mid - 40 * row), 40);
    EXPECT_EQ(picker->selectedRowInComponent(0), 9);
    // A tap two rows above the band in the right column, which starts on its first row: nothing above it.
    window.tap(QPointF(225, mid - 2 * row));
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    window.tap(QPointF(225, mid + row));
    EXPECT_EQ(picker->selectedRowInComponent(1), 1);
    EXPECT_EQ(wheel.selections, (QList<std::pair<int, int>>{{0, 2}, {0, 9}, {1, 1}}));

    // Set by code: not told.
    picker->selectRow(5, 0);
    EXPECT_EQ(picker->selectedRowInComponent(0), 5);
    picker->selectRow(50, 1);
    EXPECT_EQ(picker->selectedRowInComponent(1), 2);
    EXPECT_EQ(wheel.selections.size(), 3);
}

TEST_F(PickerViewTest, ADateWheelHoldsItsDaysAndRange)
{
    kit::DatePicker picker(QRectF(0, 0, 300, 216), root);
    picker.setMaximumDate(QDate(2024, 3, 31));
    picker.setDate(QDate(2024, 3, 31));
    QDate told;
    picker.onDateChanged = [&told](const QDate& date) { told = date; };
    // February of a leap year keeps the 29th.
    picker.didSelectRow(picker.pickerView(), 1, 1);
    EXPECT_EQ(told, QDate(2024, 2, 29));
    picker.setDate(QDate(2030, 1, 1));
    EXPECT_EQ(picker.date(), QDate(2024, 3, 31));
}

TEST_F(PickerViewTest, AMaskClosesOnATouchOutsideItsContent)
{
    struct Listener : kit::MaskViewDelegate {
        QStringList heard;
        void maskViewWillClose(kit::MaskView*) override { heard.append("will"); }
        void maskViewDidClose(kit::MaskView*) override { heard.append("did"); }
    } listener;
    auto* content = new kit::View(QRectF(0, 400, 375, 200));
    auto* mask = new kit::MaskView(content, QColor(0, 0, 0, 150));
    mask->setDelegate(&listener);
    mask->showInView(root, true);
    // Faded in and in full view for a moment: it takes touches.
    kit::Clock::shared().advance(qint64(kit::MaskView::kFadeSeconds * 1000) + kit::View::kPromptReadingMs);
    window.tap(QPointF(100, 500));
    EXPECT_TRUE(listener.heard.isEmpty());
    window.tap(QPointF(100, 100));
    EXPECT_EQ(listener.heard, QStringList{"will"});
    kit::Clock::shared().advance(500);
    EXPECT_EQ(listener.heard, (QStringList{"will", "did"}));
}

} // namespace PickerViewTestCases
