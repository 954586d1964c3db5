/*
 * Builds one ranking row: an avatar on the left with a medal image over its left edge, and name
 * and chip labels stacked beside it. refreshCell() fills the row from a UserRank, colours the
 * avatar's rim by place and outcome, and shows a medal for the first three places only.
 */
#include "Game/Framework/GameRankCell.h"

#include "Utils/Tools.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/TableView.h"

namespace {
constexpr qreal kLabelWidth = 80;
}

GameRankCell::GameRankCell(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    // Centred in the row: placed against the height a cell has when made (the platform's default row
    // height), the avatar would reach 2 points into the row below, and the last row in sight would show it cut.
    m_icon = new UserView(QRectF(0, 0, 30, 30), contentView());
    m_icon->setCenter(QPointF(20, kHeight / 2));
    m_rankView = new kit::ImageView(kit::ImageCache::imageNamed(QStringLiteral("game_rank_1")), contentView());
    m_rankView->sizeToFit();
    // The 30-point avatar spans x 5 to 35, so a medal centred at x 5 sits across its left edge.
    m_rankView->setCenter(QPointF(5, m_icon->center().y()));
    // Example: 20 + 15 + 3 puts both labels at x 38.
    const qreal x = m_icon->center().x() + m_icon->width() / 2 + 3;
    m_nameLabel = new kit::Label(QRectF(x, 5, kLabelWidth, 20), contentView());
    m_nameLabel->setFont(kit::Font::systemFont(12));
    m_nameLabel->setTextColor(Qt::yellow);
    m_chipsLabel = new kit::Label(QRectF(x, 20, kLabelWidth, 20), contentView());
    m_chipsLabel->setFont(kit::Font::systemFont(12));
    m_chipsLabel->setTextColor(Qt::yellow);
}

void GameRankCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    for (kit::Label* label : {m_nameLabel.data(), m_chipsLabel.data()}) {
        if (!label)
            continue;
        const QRectF f = label->frame();
        const qreal room = contentView()->width() - f.x();
        // Each label is narrowed to the space right of it, up to 80 points. Example: a content
        // width of 100 leaves 62. When the width is not known yet (room ≤ 0), the label keeps 80.
        label->setFrame(QRectF(f.topLeft(), QSizeF(room > 0 ? qMin(kLabelWidth, room) : kLabelWidth, f.height())));
    }
}

QColor GameRankCell::getIconColor(int position, bool win)
{
    // Position is one-based: a winning row's first place gets orange and second place blue; every
    // other place, and every losing row, gets the bet colour.
    if (!win)
        return betColor();
    if (position == 1)
        return QColor(251, 157, 39);
    if (position == 2)
        return QColor(28, 164, 252);
    return betColor();
}

void GameRankCell::refreshCell(UserRank* rank, int number, bool win)
{
    // A null rank clears the row: no avatar, empty name and 0 coins.
    m_icon->setImageURL(rank ? rank->user_icon : QString());
    m_nameLabel->setText(rank ? rank->user_name : QString());
    m_chipsLabel->setText(Tools::formattedCoinString(rank ? rank->user_chips : 0));
    m_icon->setBorderColor(getIconColor(number + 1, win));
    // Only zero-based numbers 0 to 2 show a medal, as pictures game_rank_1 to game_rank_3; any
    // other number, negative included, hides it.
    const bool medal = number >= 0 && number < 3;
    m_rankView->setHidden(!medal);
    if (medal)
        m_rankView->setImage(kit::ImageCache::imageNamed(QStringLiteral("game_rank_%1").arg(number + 1)));
}
