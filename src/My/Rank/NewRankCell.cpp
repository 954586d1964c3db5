/*
 * Builds a leaderboard row's views once in the constructor, fills the texts from a RankItem in
 * setItem, and positions everything in layoutSubviews from the content view's current size. The
 * place block from RankCellLayout holds both the place label and the medal image; which of the two
 * shows is left to the owner. The avatar tap reports the item the cell holds at that moment
 * through userIconTaped, so a reused cell reports its newest item.
 */
#include "My/Rank/NewRankCell.h"

#include "App/Views/UserView.h"
#include "Http/RankItem.h"
#include "My/Rank/RankCellLayout.h"
#include "Utils/AppColor.h"
#include "Utils/Tools.h"

#include "kit/Font.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

NewRankCell::NewRankCell(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    kit::View* content = contentView();
    m_placeBlock = RankCellLayout::addPlaceBlock(content);
    // The label fills the whole block; layoutSubviews resets it to the block's bounds each pass.
    m_lblNo = new kit::Label(m_placeBlock->bounds(), m_placeBlock);
    m_lblNo->setTextAlignment(kit::TextAlignment::Center);
    m_lblNo->setFont(kit::Font::boldSystemFont(17));
    m_lblNo->setTextColor(AppColor::mainDarkBuleColor());
    m_imgRank = new kit::ImageView(QRectF(0, 0, 36, 40), m_placeBlock);
    m_imgRank->setContentMode(kit::ContentMode::ScaleAspectFit);

    m_userView = new UserView(QRectF(0, 0, RankCellLayout::kAvatarSide, RankCellLayout::kAvatarSide), content);
    m_userView->setBorderColor(Qt::white);
    m_userView->setUserInteractionEnabled(true);
    // m_item is a QPointer, so the callback gets null once the item is deleted, and nothing runs
    // while userIconTaped is unset.
    m_userView->addGestureRecognizer(new kit::TapGestureRecognizer([this](kit::GestureRecognizer*) {
        if (userIconTaped)
            userIconTaped(m_item);
    }));

    m_lblName = new kit::Label(QRectF(), content);
    m_lblName->setFont(kit::Font::systemFont(15));
    m_lblName->setTextColor(AppColor::mainBlackColor());
    m_lblNum = new kit::Label(QRectF(), content);
    m_lblNum->setFont(kit::Font::systemFont(13));
    m_lblNum->setTextColor(AppColor::mainOrangeColor());

    m_viewKey = new kit::View(QRectF(0, 0, 62, 24), content);
    m_viewKey->setBackgroundColor(AppColor::mainLightBlueColor());
    m_viewKey->setCornerRadius(12, true);
    auto* keyIcon = new kit::ImageView(kit::ImageCache::imageNamed(QStringLiteral("prize_key_icon")), m_viewKey);
    keyIcon->setFrame(QRectF(8, 4, 16, 16));
    keyIcon->setContentMode(kit::ContentMode::ScaleAspectFit);
    m_lblKey = new kit::Label(QRectF(26, 0, 34, 24), m_viewKey);
    m_lblKey->setFont(kit::Font::boldSystemFont(13));
    m_lblKey->setTextColor(AppColor::mainColor());
}

void NewRankCell::setItem(RankItem* item)
{
    m_item = item;
    // A null item clears name, avatar and amount, so a reused row keeps nothing from its earlier
    // item.
    m_lblName->setText(item ? item->member_nick : QString());
    m_userView->setImageURL(item ? item->member_avstar : QString());
    m_lblNum->setText(item ? Tools::formattedCoinString(item->day_ranking) : QString());
    // The trailing space is part of the text; with a null item the label reads "+ ".
    m_lblKey->setText(QStringLiteral("+%1 ").arg(item ? item->luckykey : QString()));
}

void NewRankCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const qreal w = contentView()->width(), h = contentView()->height();
    const qreal block = RankCellLayout::placeBlockWidth();
    m_placeBlock->setFrame(QRectF(0, 0, block, h));
    m_lblNo->setFrame(m_placeBlock->bounds());
    // The 36x40 medal keeps its size and is centred in the place block.
    m_imgRank->setCenter(QPointF(block / 2, h / 2));
    const qreal side = RankCellLayout::kAvatarSide;
    // The avatar starts right after the place block and is centred vertically.
    m_userView->setFrame(QRectF(block, (h - side) / 2, side, side));
    const qreal textX = block + side + 12;
    // The key badge keeps its 62x24 size, sits 15 points from the right edge and is centred
    // vertically.
    m_viewKey->setFrame(QRectF(w - 15 - m_viewKey->width(), (h - m_viewKey->height()) / 2, m_viewKey->width(),
                               m_viewKey->height()));
    // Name and amount fill the room between avatar and badge, less an 8-point gap. On a 375-wide
    // row: block 100, avatar 50, so textX is 162; the badge starts at 375-15-62 = 298; textW =
    // 298-8-162 = 128. Narrower rows clamp it to 0.
    const qreal textW = std::max<qreal>(0, m_viewKey->frame().left() - 8 - textX);
    // The name ends 2 points above the centre line and the amount starts 2 below it, leaving a
    // 4-point gap.
    m_lblName->setFrame(QRectF(textX, h / 2 - 22, textW, 20));
    m_lblNum->setFrame(QRectF(textX, h / 2 + 2, textW, 18));
}
