/*
 * Draws a system-notice row and measures its height. The constructor builds the dot, a wrapping
 * title and a time label, and setNotice fills them. heightForTitle measures with a throwaway label
 * in the same font and line setting, so the height it returns matches the space layoutSubviews
 * later gives the title.
 */
#include "My/PublicList/MsgTableViewCell.h"

#include "Utils/AppColor.h"
#include "Utils/HMTool.h"

#include "kit/Font.h"
#include "kit/Label.h"

#include <cmath>

MsgTableViewCell::MsgTableViewCell(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    kit::View* content = contentView();
    m_log = new kit::View(QRectF(15, 20, 8, 8), content);
    m_log->setBackgroundColor(AppColor::mainColor());
    m_log->setCornerRadius(m_log->width() / 2, true);
    m_titleLabel = new kit::Label(QRectF(), content);
    m_titleLabel->setFont(kit::Font::systemFont(kTitleFontSize));
    m_titleLabel->setTextColor(AppColor::mainBlackColor());
    m_titleLabel->setNumberOfLines(0);
    m_timeLabel = new kit::Label(QRectF(), content);
    m_timeLabel->setFont(kit::Font::systemFont(12));
    m_timeLabel->setTextColor(AppColor::mainLightGrayColor());
}

void MsgTableViewCell::setNotice(const QString& title, const QString& time)
{
    m_titleLabel->setText(title);
    m_timeLabel->setText(HMTool::getDateStringWithDate(time, QStringLiteral("yyyy-MM-dd HH:mm")));
}

qreal MsgTableViewCell::heightForTitle(const QString& title, qreal tableWidth)
{
    kit::Label measure;
    measure.setFont(kit::Font::systemFont(kTitleFontSize));
    measure.setNumberOfLines(0);
    measure.setText(title);
    // An empty title measures 0, so h is 20 and the row falls back to 57. A title measuring 40.3
    // rounds up to 41, giving h 61 and a row of 112.
    const qreal measured = title.isEmpty() ? 0 : measure.sizeThatFits(QSizeF(tableWidth, 100000)).height();
    const qreal h = std::ceil(measured) + 20;
    return h > 21 ? h + 51 : 57;
}

void MsgTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const qreal w = contentView()->width(), h = contentView()->height();
    // The title gets the height left above a 46-point band, but never less than 20; the time sits
    // 30 points from the bottom, below the title's end at h - 34.
    m_titleLabel->setFrame(QRectF(32, 12, std::max<qreal>(0, w - 47), std::max<qreal>(20, h - 46)));
    m_log->setCenter(QPointF(19, 22));
    m_timeLabel->setFrame(QRectF(32, h - 30, std::max<qreal>(0, w - 47), 18));
}
