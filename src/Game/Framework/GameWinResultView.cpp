/*
 * Builds and runs the win pop-up. loadContentNib makes every view once, with positions scaled from
 * the view's width and height, and keeps pointers to the ones it needs later. setupContent must
 * run after that: it fills the win line, puts each offered gift that the gift list knows into the
 * next free slot, hides the empty slots and wires the buttons. From then on, selectGift changes
 * the chosen id and moves the highlight. flyCoinToPositon launches coins from the coin icon.
 */
#include "Game/Framework/GameWinResultView.h"

#include "App/Model/ZVGift.h"
#include "Game/Framework/CoinAnimator.h"
#include "Game/Framework/GamePopup.h"
#include "Utils/AppColor.h"
#include "Utils/Tools.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"

#include <algorithm>

// Only stores the data; no view exists until loadContentNib runs.
GameWinResultView::GameWinResultView(const QRectF& frame, const QVariantList& giftID, const QString& winResultText,
                                     quint64 winGoldCount)
    : KXView(frame), m_giftIDArray(giftID), m_winResultText(winResultText), m_winGoldCount(winGoldCount)
{
}

kit::View* GameWinResultView::loadContentNib()
{
    // Every view below is a subview of this content view, which has the pop-up's own bounds.
    auto* content = new kit::View(bounds());
    const qreal w = width(), h = height();
    // The panel is inset 8 points on the left and right and 4 points on the top and bottom.
    GamePopup::addPanel(content, QRectF(8, 4, w - 16, h - 8));

    // Rows placed in proportion to the height, which follows the screen (175 to 215 points).
    auto* title = new kit::ImageView(kit::ImageCache::imageNamed(QStringLiteral("game_win_title")), content);
    title->sizeToFit();
    // For h = 200 the title's centre lies at y = 24.
    title->setCenter(QPointF(w / 2, 0.11 * h + 2));

    // The win line: the game's text, a coin and the amount, centred together.
    const qreal line = 0.2 * h;
    // It starts inside the panel's border (a long text is right-aligned up to its left edge).
    const qreal textLeft = 20;
    // The label's right edge is w/2 + 10, just left of the coin at w/2 + 14. For w = 300 the text
    // spans 20 to 160, the coin 164 to 182 and the amount 186 to 286.
    m_winResultCountLabel = new kit::Label(QRectF(textLeft, line, w / 2 + 10 - textLeft, 24), content);
    m_winResultCountLabel->setFont(kit::Font::boldSystemFont(15));
    m_winResultCountLabel->setTextColor(Qt::white);
    m_winResultCountLabel->setTextAlignment(kit::TextAlignment::Right);
    // The longest game text (roulette's with the vegetable's name) is read whole in a smaller font.
    m_winResultCountLabel->setAdjustsFontSizeToFitWidth(true);
    // The 15-point font may shrink to no less than 9 points.
    m_winResultCountLabel->setMinimumScaleFactor(0.6);
    m_coinIcon = new kit::ImageView(kit::ImageCache::imageNamed(QStringLiteral("game_coin_icon")), content);
    m_coinIcon->setFrame(QRectF(w / 2 + 14, line + 3, 18, 18));
    m_winResultGoldCountLabel = new kit::Label(QRectF(w / 2 + 36, line, w / 2 - 50, 24), content);
    m_winResultGoldCountLabel->setFont(kit::Font::boldSystemFont(18));
    m_winResultGoldCountLabel->setTextColor(AppColor::goldenColor());

    // For h = 200 this row sits at y = 68.
    auto* thanks = new kit::Label(QRectF(0, 0.34 * h, w, 14), content);
    thanks->setFont(kit::Font::systemFont(11));
    thanks->setTextColor(QColor(255, 255, 255, 190));
    thanks->setTextAlignment(kit::TextAlignment::Center);
    thanks->setText(QStringLiteral("送个礼物感谢主播吧"));

    const qreal slot = 64, icon = 36;
    // The three 64-point slots are centred together. For w = 300, left is 54 and the slot centres
    // are 86, 150 and 214.
    const qreal left = w / 2 - slot * kGiftSlots / 2;
    // For h = 200 the icons start at y = 86.
    const qreal top = 0.43 * h;
    for (int i = 0; i < kGiftSlots; ++i) {
        const qreal cx = left + slot * (i + 0.5);
        auto* picture = new kit::ImageView(QRectF(cx - icon / 2, top, icon, icon), content);
        picture->setContentMode(kit::ContentMode::ScaleAspectFit);
        auto* price = new kit::Label(QRectF(cx - slot / 2, top + icon, slot, 14), content);
        price->setFont(kit::Font::systemFont(11));
        price->setTextColor(AppColor::goldenColor());
        price->setTextAlignment(kit::TextAlignment::Center);
        // The button spans the whole slot, from 4 points above the icon to the bottom of the price
        // label, so a tap on the price also selects.
        auto* button = new kit::Button(QRectF(cx - slot / 2, top - 4, slot, icon + 18), content);
        // The tag is the slot index, which selectGift uses to look up m_slotGiftIDs.
        button->setTag(i);
        m_giftIcons.append(picture);
        m_giftPrices.append(price);
        m_giftButtons.append(button);
    }
    m_giftItemHighlight = new kit::ImageView(kit::ImageCache::imageNamed(QStringLiteral("game_gift_highlight")), content);
    m_giftItemHighlight->sizeToFit();
    // The highlight starts beside the first slot. selectGift later moves it with the same
    // horizontal offset.
    m_giftItemHighlight->setCenter(QPointF(left + slot / 2 + kHighlightOffset, top + icon - 6));

    // The tip button is centred and ends 10 points above the pop-up's bottom edge.
    m_tipButton = new KXMainButton(QRectF(w / 2 - 60, h - 38, 120, 28), content);
    m_tipButton->setTitle(QStringLiteral("打赏主播"));
    m_tipButton->titleLabel()->setFont(kit::Font::boldSystemFont(14));
    m_tipButton->setupDefaultColor();
    m_tipButton->setupDefaultCorner();
    m_tipButton->setCornerRadius(14);

    m_closeButton = GamePopup::addCloseButton(content, QRectF(w - 44, 8, 32, 32));
    return content;
}

void GameWinResultView::setupContent()
{
    KXView::setupContent();
    // Without the tip button the content is taken as not built, so nothing below is filled or
    // wired.
    if (!m_tipButton)
        return;
    // Icons and prices are put in order by x, so index k is the k-th slot from the left. The
    // buttons are not sorted; their tags come from build order, which is also left to right.
    auto byX = [](const kit::View* a, const kit::View* b) { return a->frame().x() < b->frame().x(); };
    std::sort(m_giftIcons.begin(), m_giftIcons.end(), byX);
    std::sort(m_giftPrices.begin(), m_giftPrices.end(), byX);

    m_winResultCountLabel->setText(m_winResultText);
    m_winResultGoldCountLabel->setText(QString::number(m_winGoldCount));

    // Each offered gift the gift list knows fills the next slot, priced from its own entry (the list need not
    // be sorted by id); id 0 and unknown ids are passed over.
    for (const QVariant& value : std::as_const(m_giftIDArray)) {
        // At most three gifts are shown; later ids are ignored.
        if (m_slotGiftIDs.size() >= kGiftSlots)
            break;
        const qint64 id = value.toLongLong();
        // Ids of zero or below are skipped without a lookup. This includes values that do not
        // convert, since toLongLong gives 0 for them.
        const ZVGift* gift = id > 0 ? Tools::giftWithID(id) : nullptr;
        if (!gift)
            continue;
        // The slot is the count filled so far, so skipped ids leave no gaps. For example, ids [0,
        // 12, 99 unknown, 7] put 12 in slot 0 and 7 in slot 1, and slot 2 stays empty.
        const int slot = int(m_slotGiftIDs.size());
        m_giftPrices.at(slot)->setText(QString::number(gift->real_points));
        m_giftIcons.at(slot)->setImage(kit::ImageCache::imageNamed(kGiftImageFormat.arg(id)));
        m_slotGiftIDs.append(id);
    }
    // The first shown gift is chosen at the start; the choice is 0 when none is shown.
    m_selectedGiftID = m_slotGiftIDs.value(0, 0);
    // Slots without a gift take no taps; without any gift there is no choice to mark and nothing to send.
    for (int i = int(m_slotGiftIDs.size()); i < m_giftButtons.size(); ++i)
        m_giftButtons.at(i)->setHidden(true);
    if (m_slotGiftIDs.isEmpty()) {
        m_giftItemHighlight->setHidden(true);
        m_tipButton->setEnabled(false);
    }

    // Hidden buttons are wired too. selectGift also ignores tags beyond the filled slots.
    for (kit::Button* button : std::as_const(m_giftButtons))
        button->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button* sender) { selectGift(sender); }, this);
    m_closeButton->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button* sender) { close(sender); }, this);
    m_tipButton->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button* sender) { tip(sender); }, this);
}

void GameWinResultView::selectGift(kit::Button* sender)
{
    if (!sender)
        return;
    // A tag outside the filled slots leaves the choice unchanged, so the chosen id is always one
    // that is shown.
    const int k = sender->tag();
    if (k < 0 || k >= m_slotGiftIDs.size())
        return;
    m_selectedGiftID = m_slotGiftIDs.at(k);
    // Only x follows the slot's icon; the highlight keeps its y.
    if (k < m_giftIcons.size() && m_giftItemHighlight)
        m_giftItemHighlight->setCenter(
            QPointF(m_giftIcons.at(k)->center().x() + kHighlightOffset, m_giftItemHighlight->center().y()));
}

void GameWinResultView::close(kit::Button*)
{
    removeFromSuperview();
}

void GameWinResultView::flyCoinToPositon(const QPointF& point)
{
    if (!m_coinIcon)
        return;
    // The coin's centre is in the content view's coordinates and is converted to the pop-up's, the
    // same space as point. Without a superview the centre is used as it is.
    const QPointF start = m_coinIcon->superview() ? m_coinIcon->superview()->convertPoint(m_coinIcon->center(), this)
                                                  : m_coinIcon->center();
    CoinAnimator::flyCoin(kFlyingCoins, this, start, point, {});
}
