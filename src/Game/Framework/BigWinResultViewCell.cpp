/*
 * One row of the winners' list. The constructor builds a medal, an avatar, a name and a
 * right-aligned gold coin label on a transparent cell that shows no selection. update fills them
 * for a record and its place, and layoutSubviews pins the coins to the right edge and gives the
 * name the width left over.
 */
#include "Game/Framework/BigWinResultViewCell.h"

#include "Utils/AppColor.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"

BigWinResultViewCell::BigWinResultViewCell(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    m_rank = new kit::ImageView(QRectF(10, 6, 18, 24), contentView());
    m_rank->setContentMode(kit::ContentMode::ScaleAspectFit);
    m_userView = new UserView(QRectF(38, 3, 30, 30), contentView());
    m_name = new kit::Label(QRectF(76, 0, 150, kHeight), contentView());
    m_name->setFont(kit::Font::systemFont(13));
    m_name->setTextColor(Qt::white);
    m_coin = new kit::Label(QRectF(0, 0, 100, kHeight), contentView());
    m_coin->setFont(kit::Font::boldSystemFont(13));
    m_coin->setTextColor(AppColor::goldenColor());
    m_coin->setTextAlignment(kit::TextAlignment::Right);
}

void BigWinResultViewCell::update(UserRank* userRank, qint64 rank)
{
    // Kept through a QPointer, so it reads null once the record is deleted.
    m_userRank = userRank;
    // The medal's image is named after the place: place 3 loads "game_rank_3".
    m_rank->setImage(kit::ImageCache::imageNamed(QStringLiteral("game_rank_%1").arg(rank)));
    m_userView->setBorderColor(avatarBorderColor());
    m_userView->setBorderWidth(2);
    // A null record gives an empty avatar URL, an empty name and 0 coins.
    m_userView->setImageURL(userRank ? userRank->user_icon : QString());
    m_name->setText(userRank ? userRank->user_name : QString());
    m_coin->setText(QString::number(userRank ? userRank->user_chips : 0));
}

void BigWinResultViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const qreal w = contentView()->width();
    // Coins are 100 wide and end 10 from the right edge; the name runs from x 76 to 115 from the
    // right, never below 0. At width 320 the coins start at 210 and the name is 129 wide.
    m_coin->setFrame(QRectF(w - 110, 0, 100, kHeight));
    m_name->setFrame(QRectF(76, 0, qMax<qreal>(0, w - 76 - 115), kHeight));
}
