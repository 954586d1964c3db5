/*
 * Shows one leaderboard entry as a white rounded card inset in the row. The constructor picks the
 * avatar style from the reuse identifier: a round-cornered image, or a square image under a
 * HeadOverlayView. setItem copies texts and images from a RankItem and asks for a new layout.
 * layoutSubviews then places the views from the card's size. The place label is only created and
 * styled here; its text comes from the owner.
 */
#include "My/Rank/RankCell.h"

#include "App/HeadOverlayView.h"
#include "Http/RankItem.h"
#include "Utils/AppColor.h"
#include "Utils/KXExtent.h"
#include "Utils/Tools.h"

#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <algorithm>

RankCell::RankCell(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    // Cell and content view are transparent, so the table shows through the margins around the
    // card.
    setBackgroundColor(Qt::transparent);
    kit::View* content = contentView();
    content->setBackgroundColor(Qt::transparent);

    m_viewContainer = new kit::View(QRectF(), content);
    m_viewContainer->setBackgroundColor(Qt::white);
    m_viewContainer->setCornerRadius(16, true);

    m_lblRank = new kit::Label(QRectF(), m_viewContainer);
    m_lblRank->setTextAlignment(kit::TextAlignment::Center);
    m_lblRank->setFont(kit::Font::boldSystemFont(15));
    m_lblRank->setTextColor(AppColor::mainDarkBuleColor());

    m_imgHead = new kit::ImageView(QRectF(0, 0, kHeadSide, kHeadSide), m_viewContainer);
    m_imgHead->setContentMode(kit::ContentMode::ScaleAspectFill);
    if (reuseIdentifier == kNormalIdentifier) {
        // A radius of 22 is half the 44-point avatar side, which makes the avatar a circle.
        m_imgHead->setCornerRadius(22, true);
    } else {
        // The overlay covers the square avatar under it with the card's colour and shows its own round one.
        m_overlayView = new HeadOverlayView(m_imgHead->frame(), m_viewContainer);
        m_overlayView->setBackgroundColor(m_viewContainer->backgroundColor());
        m_overlayView->imgHead()->setContentMode(kit::ContentMode::ScaleAspectFill);
    }

    m_lblName = new kit::Label(QRectF(), m_viewContainer);
    m_lblName->setFont(kit::Font::systemFont(15));
    m_lblName->setTextColor(AppColor::mainBlackColor());
    m_imgLvl = new kit::ImageView(QRectF(0, 0, 22, 12), m_viewContainer);
    m_imgLvl->setContentMode(kit::ContentMode::ScaleAspectFit);
    m_imgGold = new kit::ImageView(kit::ImageCache::imageNamed(QStringLiteral("game_coin_icon")), m_viewContainer);
    m_imgGold->setFrame(QRectF(0, 0, 14, 14));
    m_imgGold->setContentMode(kit::ContentMode::ScaleAspectFit);
    m_lblGold = new kit::Label(QRectF(), m_viewContainer);
    m_lblGold->setFont(kit::Font::systemFont(13));
    m_lblGold->setTextColor(AppColor::mainOrangeColor());
    m_lblKey = new kit::Label(QRectF(), m_viewContainer);
    m_lblKey->setFont(kit::Font::boldSystemFont(14));
    m_lblKey->setTextAlignment(kit::TextAlignment::Right);
    m_lblKey->setTextColor(AppColor::mainColor());
}

void RankCell::setItem(RankItem* item)
{
    if (item == m_item)
        return;
    m_item = item;
    const QString avatar = item ? item->member_avstar : QString();
    KXExtent::showWebImageWithURL(m_imgHead, avatar);
    // Only the top identifier loads the overlay's avatar; under any other non-normal identifier
    // the overlay keeps whatever image it already had.
    if (m_overlayView && reuseIdentifier() == kTopIdentifier)
        KXExtent::showWebImageWithURL(m_overlayView->imgHead(), avatar);
    m_lblName->setText(item ? item->member_nick : QString());
    m_lblGold->setText(item ? Tools::formattedCoinString(item->day_ranking) : QString());
    // A row without a key count shows none (not a bare "+").
    m_lblKey->setText(item && !item->luckykey.isEmpty() ? QStringLiteral("+%1").arg(item->luckykey) : QString());
    // The level picture is chosen by the member_level number turned into text; a null item passes
    // an empty name.
    KXExtent::showLevelImageWithName(m_imgLvl, item ? QString::number(item->member_level) : QString());
    // The name's width is measured in layoutSubviews, so each new text needs another layout pass.
    setNeedsLayout();
}

void RankCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const QRectF content = contentView()->bounds();
    // The card is inset 10 points left and right and 6 points top and bottom; a 375x80 content
    // view gives a 355x68 card.
    m_viewContainer->setFrame(content.adjusted(10, 6, -10, -6));
    const qreal w = m_viewContainer->width(), h = m_viewContainer->height();
    m_lblRank->setFrame(QRectF(0, 0, 52, h));
    // The avatar starts after the 52-point place label and is centred vertically.
    const QRectF head(52, (h - kHeadSide) / 2, kHeadSide, kHeadSide);
    m_imgHead->setFrame(head);
    if (m_overlayView)
        m_overlayView->setFrame(head);
    const qreal textX = head.right() + 10;
    // The key label is 56 wide, right-aligned and ends 14 points from the card's right edge.
    m_lblKey->setFrame(QRectF(w - 70, 0, 56, h));
    // Text room runs from 10 points after the avatar to 6 points before the key label. With w =
    // 355: textX = 96+10 = 106, key left = 285, textW = 285-6-106 = 173.
    const qreal textW = std::max<qreal>(0, m_lblKey->frame().left() - 6 - textX);
    // The name takes its fitted width but leaves room for the level picture and a 6-point gap: at
    // most 173-22-6 = 145 in the example.
    const qreal nameW = std::min(textW - m_imgLvl->width() - 6, m_lblName->sizeThatFits(QSizeF(textW, 20)).width());
    // The clamp keeps the width from going negative when textW is smaller than the level picture
    // plus its gap.
    m_lblName->setFrame(QRectF(textX, h / 2 - 21, std::max<qreal>(0, nameW), 20));
    // The level picture follows the name 6 points after it, so a short name pulls it left.
    m_imgLvl->setFrame(QRectF(m_lblName->frame().right() + 6, h / 2 - 17, m_imgLvl->width(), m_imgLvl->height()));
    m_imgGold->setFrame(QRectF(textX, h / 2 + 4, 14, 14));
    // The amount starts 18 points in, just after the 14-point coin.
    m_lblGold->setFrame(QRectF(textX + 18, h / 2 + 2, std::max<qreal>(0, textW - 18), 18));
}
