/*
 * Builds a history row's views once in the constructor: three aspect-fit logos, a newest-round
 * mark and two separator lines. layoutSubviews then spreads them over equal columns of the content
 * view's current width on each layout. Images and visibility are set by the code that fills the
 * cell.
 */
#include "Game/Framework/HistoryCell.h"

#include "kit/ImageCache.h"

HistoryCell::HistoryCell(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    // Logos are created at 40 by 40 and only centred later, in layoutSubviews.
    for (int i = 0; i < kLogoCount; ++i) {
        auto* logo = new kit::ImageView(QRectF(0, 0, kLogoSize, kLogoSize),
                                        contentView());
        logo->setContentMode(kit::ContentMode::ScaleAspectFit);
        m_resultImageViews.append(logo);
    }
    m_newestIcon = new kit::ImageView(kit::ImageCache::imageNamed(QStringLiteral("game_history_new")), contentView());
    m_newestIcon->sizeToFit();
    // There is one line fewer than logos, one between each pair of columns.
    for (int i = 0; i < kLogoCount - 1; ++i) {
        auto* line = new kit::View(QRectF(), contentView());
        line->setBackgroundColor(QColor(255, 255, 255, 40));
        m_lines.append(line);
    }
}

void HistoryCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const qreal w = contentView()->width(), h = contentView()->height();
    // For w = 300 the column is 100 points wide, the logo centres are at x = 50, 150 and 250, and
    // the lines are at x = 100 and 200.
    const qreal column = w / kLogoCount;
    for (int i = 0; i < m_resultImageViews.size(); ++i)
        m_resultImageViews.at(i)->setCenter(QPointF(column * (i + 0.5), h / 2));
    for (int i = 0; i < m_lines.size(); ++i)
        m_lines.at(i)->setFrame(QRectF(column * (i + 1), 10, 1, h - 20));
    if (m_newestIcon)
        m_newestIcon->setFrame(QRectF(QPointF(4, 4), m_newestIcon->size()));
}
