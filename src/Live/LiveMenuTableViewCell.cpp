/*
 * Puts the menu row's icon and its white 15-point label on the cell's content view and places
 * them.
 */
#include "Live/LiveMenuTableViewCell.h"

#include "kit/Font.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

LiveMenuTableViewCell::LiveMenuTableViewCell(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
    m_iconImageView = new kit::ImageView(QRectF(), contentView());
    m_iconImageView->setContentMode(kit::ContentMode::ScaleAspectFit);
    m_contentLable = new kit::Label(QRectF(), contentView());
    m_contentLable->setFont(kit::Font::systemFont(15));
    m_contentLable->setTextColor(Qt::white);
}

void LiveMenuTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const qreal h = contentView()->height();
    // A 22-point icon sits 15 in from the left and is centred vertically: in a 46-high row its top
    // is at 12.
    m_iconImageView->setFrame(QRectF(15, (h - 22) / 2, 22, 22));
    // The label starts at 48 and stops 8 before the right edge.
    m_contentLable->setFrame(QRectF(48, 0, contentView()->width() - 56, h));
}
