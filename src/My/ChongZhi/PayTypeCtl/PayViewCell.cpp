/*
 * Builds and lays out one payment method row. The constructor makes the icon, two labels and a
 * disclosure arrow, set_data fills them from a row map, and layoutSubviews centres them on the
 * cell's height.
 */
#include "My/ChongZhi/PayTypeCtl/PayViewCell.h"

#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

PayViewCell::PayViewCell(const QString& reuseIdentifier) : VQTableViewCell(reuseIdentifier)
{
    // Both the cell and its content view are cleared so the table's background shows through.
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    m_icon = new kit::ImageView(QRectF(), contentView());
    m_icon->setContentMode(kit::ContentMode::ScaleAspectFit);
    m_title = new kit::Label(QRectF(), contentView());
    m_title->setFont(kit::Font::systemFont(16));
    m_title->setTextColor(QColor(51, 51, 51));
    m_desc = new kit::Label(QRectF(), contentView());
    m_desc->setFont(kit::Font::systemFont(13));
    m_desc->setTextColor(QColor(153, 153, 153));
    setAccessoryType(kit::TableViewCellAccessoryType::DisclosureIndicator);
}

void PayViewCell::set_data(const QVariant& data)
{
    const QVariantMap row = data.toMap();
    m_title->setText(row.value(QStringLiteral("title")).toString());
    m_desc->setText(row.value(QStringLiteral("desc")).toString());
    // The icon is looked up by name in the image cache.
    m_icon->setImage(kit::ImageCache::imageNamed(row.value(QStringLiteral("icon")).toString()));
}

void PayViewCell::layoutSubviews()
{
    VQTableViewCell::layoutSubviews();
    const qreal w = contentView()->width();
    const qreal h = contentView()->height();
    // For h = 60 the icon sits at y 8, the title at 8 and the description at 32. Both labels run
    // to 10 points from the right edge.
    m_icon->setFrame(QRectF(15, (h - 44) / 2, 44, 44));
    m_title->setFrame(QRectF(72, h / 2 - 22, w - 82, 22));
    m_desc->setFrame(QRectF(72, h / 2 + 2, w - 82, 18));
}
