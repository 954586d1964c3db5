/*
 * Draws one row of the user's prize list: a square rounded icon at the left, the prize name after
 * it and the time right-aligned at the far edge. The constructor builds the three views once.
 * cellWillAppear fills them from the row's MyPrizeCellItem each time the cell is shown, and
 * layoutSubviews places them from the content size.
 */
#include "My/Prize/MyPrizeCell.h"

#include "My/Prize/MyPrizeCellItem.h"
#include "Utils/AppColor.h"
#include "Utils/KXExtent.h"

#include "kit/Font.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

MyPrizeCell::MyPrizeCell(const QString& reuseIdentifier) : kit::TableViewItemCell(reuseIdentifier)
{
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    kit::View* content = contentView();
    m_iconImageView = new kit::ImageView(QRectF(), content);
    m_iconImageView->setContentMode(kit::ContentMode::ScaleAspectFit);
    m_iconImageView->setBackgroundColor(Qt::white);
    m_iconImageView->setCornerRadius(5, true);
    m_nameLabel = new kit::Label(QRectF(), content);
    m_nameLabel->setFont(kit::Font::systemFont(15));
    m_nameLabel->setTextColor(AppColor::mainBlackColor());
    m_timeLabel = new kit::Label(QRectF(), content);
    m_timeLabel->setFont(kit::Font::systemFont(13));
    m_timeLabel->setTextColor(AppColor::mainLightGrayColor());
    m_timeLabel->setTextAlignment(kit::TextAlignment::Right);
}

void MyPrizeCell::cellWillAppear()
{
    // If the item is not a MyPrizeCellItem, all three views are cleared, so a reused cell shows no
    // stale prize.
    const auto* prize = qobject_cast<MyPrizeCellItem*>(item());
    KXExtent::showWebImageWithURL(m_iconImageView, prize ? prize->icon : QString());
    m_nameLabel->setText(prize ? prize->prizeName : QString());
    m_timeLabel->setText(prize ? prize->time : QString());
}

void MyPrizeCell::layoutSubviews()
{
    kit::TableViewItemCell::layoutSubviews();
    const qreal w = contentView()->width(), h = contentView()->height();
    // The icon is square with a side of height minus 20. With kHeight 70 that side is 50, and the
    // name starts at x 77.
    m_iconImageView->setFrame(QRectF(15, 10, h - 20, h - 20));
    const qreal x = 15 + h - 20 + 12;
    m_timeLabel->setFrame(QRectF(w - 15 - 90, 0, 90, h));
    // The name ends 8 points before the 90-wide time label; on a very narrow row its width is
    // clamped to 0.
    m_nameLabel->setFrame(QRectF(x, 0, std::max<qreal>(0, w - 15 - 90 - 8 - x), h));
}
