/*
 * Builds the fixed 290 x 364 daily sign-in pop-up in its constructor. From top to bottom it holds
 * an orange heading with rounded top corners, a grid of six day cells, the seventh-day picture and
 * caption, and the confirm button. The calendar text is split into entries: they fill the cells in
 * order and pick out today's fields. Pressing confirm goes through canfirmButton, which hands
 * those fields to getRewardAndCloseAction.
 */
#include "Home/SignInView.h"

#include "Home/SignViewCollectionViewCell.h"
#include "Utils/KXExtent.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

namespace SignInViewDetail {
constexpr qreal kHeadingHeight = 36;
constexpr qreal kInsetTop = 20, kInsetLeft = 13, kInsetBottom = 20, kSpacing = 10;
constexpr int kColumns = 3;
const QColor kOrange(255, 152, 48);
} // namespace SignInViewDetail

SignInView::SignInView(const QString& loginBonusDetail, kit::View* superview)
    : kit::View(QRectF(0, 0, kWidth, kHeight), superview)
{
    using namespace SignInViewDetail;
    const QColor background(229, 247, 249);
    setBackgroundColor(background);
    setCornerRadius(6, true);

    comeBackLable = new kit::Label(QRectF(0, 0, kWidth, kHeadingHeight), this);
    comeBackLable->setBackgroundColor(kOrange);
    comeBackLable->setText(kHeading);
    comeBackLable->setTextColor(Qt::white);
    comeBackLable->setFont(kit::Font::boldSystemFont(17));
    comeBackLable->setTextAlignment(kit::TextAlignment::Center);
    KXExtent::addRoundedCorners(comeBackLable, kit::CornerTopLeft | kit::CornerTopRight, QSizeF(6, 6));

    // Rows are the ceiling of cells over columns, computed in integers before the conversion: (6 +
    // 2) / 3 = 2. The grid is then 20 + 2 * 90 + 10 + 20 = 230 points tall.
    const qreal rows = (kDayCells + kColumns - 1) / kColumns;
    const qreal gridHeight = kInsetTop + rows * SignViewCollectionViewCell::kHeight + (rows - 1) * kSpacing + kInsetBottom;
    numOfDayCollectionView = new kit::View(QRectF(0, kHeadingHeight, kWidth, gridHeight), this);
    numOfDayCollectionView->setBackgroundColor(background);

    // An empty text gives no entries at all, where split would give one empty entry. When several
    // entries are in state kToday the last one wins; with none, todayData stays empty.
    signCellData = loginBonusDetail.isEmpty() ? QStringList() : loginBonusDetail.split(u',');
    for (const QString& entry : signCellData) {
        const QStringList fields = entry.split(u'-');
        if (fields.value(2) == SignViewCollectionViewCell::kToday)
            todayData = fields;
    }
    for (int i = 0; i < kDayCells; ++i) {
        // Cells fill row by row, three per row. For example, i = 4 is column 1, row 1, at x = 13 +
        // 90 = 103 and y = 20 + 100 = 120.
        const qreal x = kInsetLeft + (i % kColumns) * (SignViewCollectionViewCell::kWidth + kSpacing);
        const qreal y = kInsetTop + (i / kColumns) * (SignViewCollectionViewCell::kHeight + kSpacing);
        auto* cell = new SignViewCollectionViewCell(
            QRectF(x, y, SignViewCollectionViewCell::kWidth, SignViewCollectionViewCell::kHeight), numOfDayCollectionView);
        // A short calendar leaves the later days empty.
        cell->getDataWithArray(i < signCellData.size() ? signCellData.at(i).split(u'-') : QStringList());
        dayCells.append(cell);
    }

    // The seventh-day row starts at the grid's bottom, 36 + 230 = 266. The picture is at x 73 and
    // the caption at x 121.
    const qreal seventhTop = numOfDayCollectionView->frame().bottom();
    sevenDayImageView = new kit::ImageView(QRectF(kInsetLeft + 60, seventhTop, 40, 40), this);
    sevenDayImageView->setImageNamed(QStringLiteral("signInAnimate-box3"));
    sevenDayImageView->setContentMode(kit::ContentMode::ScaleAspectFit);
    sevenDayLable = new kit::Label(QRectF(kInsetLeft + 108, seventhTop, 150, 40), this);
    sevenDayLable->setText(kSeventhDay);
    // The day cells' deep purple: the pale lavender of the cells' captions cannot be read on the popup's pale
    // blue.
    sevenDayLable->setTextColor(QColor(103, 96, 189));
    sevenDayLable->setFont(kit::Font::boldSystemFont(14));

    // The button is 160 wide and centred at x 65. Its top is 44 points above the pop-up's bottom,
    // at y 320.
    confirmButton = new kit::Button(QRectF(kWidth / 2 - 80, kHeight - 44, 160, 34), this);
    confirmButton->setBackgroundColor(kOrange);
    confirmButton->setCornerRadius(5, true);
    confirmButton->setTitle(kConfirm);
    confirmButton->setTitleColor(Qt::white);
    confirmButton->titleLabel()->setFont(kit::Font::boldSystemFont(16));
    confirmButton->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) { canfirmButton(); }, this);
}

// Passes this view and today's fields, which may be empty, to the callback. Does nothing when no
// callback is set.
void SignInView::canfirmButton()
{
    if (getRewardAndCloseAction)
        getRewardAndCloseAction(this, todayData);
}
