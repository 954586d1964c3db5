/*
 * Builds the room's gift picker: a paged scroll view of gift cells above a bottom bar holding the
 * balance, recharge, page dots and send, plus a round combo button with a countdown over the
 * grid's lower right. setGifts copies the records and rebuilds one cell per gift, and reloadCells
 * places the cells page by page. Selection is an index into both lists. Recharge and send taps go
 * through btnAction to the delegate and then to didTapButtonBlock, and a combo tap replays a send.
 * startComboTimer swaps send for the combo controls until the countdown reaches zero or another
 * gift is selected.
 */
#include "Live/ZVGiftListView.h"

#include "App/KXMainButton.h"
#include "App/Model/CommonConfig.h"
#include "App/Model/ConfigModel.h"
#include "App/Model/ZVGift.h"
#include "Live/ZVGiftCell.h"
#include "Live/ZVGiftListViewDelegate.h"
#include "Utils/AppColor.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"
#include "kit/Label.h"
#include "kit/PageControl.h"
#include "kit/Timer.h"

#include <cmath>

namespace {

const CommonConfig* commonConfig()
{
    // The configuration or its common part may be missing; either case yields null.
    const ConfigModel* config = SessionProvider::configuration();
    return config ? config->common_config : nullptr;
}

qint64 hitTotal()
{
    const CommonConfig* common = commonConfig();
    // Without a configuration the total is 0, so the countdown shows 0.
    return common ? common->gift_hit_total : 0;
}

} // namespace

ZVGiftListView::ZVGiftListView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    // A panel of its own over the room: the video does not show through the gifts and their prices.
    setBackgroundColor(kPanelColor);
    m_collectionView = new kit::ScrollView(QRectF(), this);
    m_collectionView->setPagingEnabled(true);
    m_collectionView->setDelegate(this);
    m_pageControl = new kit::PageControl(QRectF(), this);
    m_pageControl->setCurrentPage(0);
    // One page has no other to tell of: its dot would only stand among the gifts' prices.
    m_pageControl->setHidesForSinglePage(true);
    m_layerTop = new kit::View(QRectF(), this);
    m_layerTop->setBackgroundColor(AppColor::mainWhiteSepratorColor());
    m_layerBottom = new kit::View(QRectF(), this);
    m_layerBottom->setBackgroundColor(AppColor::mainWhiteSepratorColor());

    m_btnRecharge = new kit::Button(QRectF(), this);
    m_btnRecharge->setTag(kRechargeTag);
    m_btnRecharge->setTitle(QStringLiteral("充值"));
    m_btnRecharge->setTitleColor(AppColor::mainColor());
    m_lblGold = new kit::Label(QRectF(), this);
    m_lblGold->setTextColor(Qt::white);
    m_lblGold->setFont(QFont(m_lblGold->font().family(), 13));

    m_btnSend = new KXMainButton(QRectF(), this);
    m_btnSend->setTag(kSendTag);
    m_btnSend->setTitle(QStringLiteral("发送"));
    m_btnSend->setupDefaultColor();
    m_comboButton = new KXMainButton(QRectF(), this);
    m_comboButton->setTitle(QStringLiteral("连击"));
    m_comboButton->setBackgroundColor(AppColor::mainColor());
    m_timeLabel = new kit::Label(QRectF(), this);
    m_timeLabel->setTextColor(Qt::white);
    m_timeLabel->setTextAlignment(kit::TextAlignment::Center);

    // Each handler holds a QPointer, so a tap that arrives after the picker is gone does nothing.
    const QPointer<ZVGiftListView> self(this);
    auto tap = [self](kit::Button* button) {
        if (self)
            self->btnAction(button);
    };
    m_btnRecharge->addTarget(kit::ControlEventTouchUpInside, tap, this);
    m_btnSend->addTarget(kit::ControlEventTouchUpInside, tap, this);
    m_comboButton->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button* button) {
        if (self)
            self->onCombo(button);
    }, this);

    // Starts with the border for 0 sends and the countdown at the configured total, with the combo
    // controls hidden until a combo starts.
    refreshComboColor(m_giftCount);
    refreshTimeCombo(hitTotal());
    setComboViewHidden(true);
    layoutSubviews();
}

ZVGiftListView::~ZVGiftListView() = default;

qreal ZVGiftListView::giftViewHeight(qreal screenWidth)
{
    // Only these exact widths match (within qFuzzyCompare); for example, 376 falls through to 216.
    if (qFuzzyCompare(screenWidth, 375))
        return 258;
    if (qFuzzyCompare(screenWidth, 414))
        return 271;
    return 216;
}

QColor ZVGiftListView::comboColor(qint64 n)
{
    // Four inclusive bands: up to 10, 11 to 25, 26 to 50, and above 50. For example, 25 takes the
    // second colour and 26 the third.
    if (n <= 10)
        return Qt::white;
    if (n <= 25)
        return QColor::fromRgbF(0.17f, 1.0f, 0.96f);
    if (n <= 50)
        return QColor::fromRgbF(0.99f, 0.38f, 0.33f);
    return QColor::fromRgbF(0.99f, 0.75f, 0.17f);
}

void ZVGiftListView::layoutSubviews()
{
    const qreal w = width();
    // The grid gets everything except the 40-point bar and never goes negative. For example, a
    // height of 258 gives a 218 grid, with the bar's controls at y 223.
    const qreal gridHeight = qMax<qreal>(0, height() - kBarHeight);
    m_collectionView->setFrame(QRectF(0, 0, w, gridHeight));
    m_layerTop->setFrame(QRectF(0, 0, w, 1));
    m_layerBottom->setFrame(QRectF(0, gridHeight, w, 1));
    const qreal barY = gridHeight + 5;
    m_lblGold->setFrame(QRectF(12, barY, w / 2 - 12, 30));
    // Recharge is centred: 60 wide, starting 30 left of the middle.
    m_btnRecharge->setFrame(QRectF(w / 2 - 30, barY, 60, 30));
    m_btnSend->setFrame(QRectF(w - 82, barY, 70, 30));
    // The page dots in the bar, between the recharge and the send buttons: inside the grid they would stand
    // among the gifts' prices.
    const qreal dotsLeft = m_btnRecharge->frame().right();
    m_pageControl->setFrame(QRectF(dotsLeft, barY, qMax<qreal>(0, m_btnSend->frame().left() - dotsLeft), 30));
    m_btnSend->setCornerRadius(15, true);
    const qreal comboSide = 60;
    // The combo button sits 12 from the right edge and 24 above the grid's bottom, with the
    // countdown below it; a radius of half the side makes it round.
    m_comboButton->setFrame(QRectF(w - 12 - comboSide, gridHeight - comboSide - 24, comboSide, comboSide));
    m_comboButton->setCornerRadius(comboSide / 2, true);
    m_timeLabel->setFrame(QRectF(w - 12 - comboSide, gridHeight - 22, comboSide, 18));
    // Cell frames depend on the view's width and the grid's height, so they are placed again on
    // every layout.
    reloadCells();
}

void ZVGiftListView::reloadCells()
{
    const qreal itemW = width() / kColumns;
    const qreal itemH = m_collectionView->height() / kRows;
    const int perPage = kColumns * kRows;
    for (int i = 0; i < m_cells.size(); ++i) {
        const int page = i / perPage;
        const int slot = i % perPage;
        // Cells fill each page row by row, and each page is shifted by one full view width. With 4
        // x 2, index 9 is page 1, slot 1, so x = width + itemW and y = 0.
        m_cells.at(i)->setFrame(QRectF(page * width() + (slot % kColumns) * itemW, (slot / kColumns) * itemH,
                                       itemW, itemH));
    }
    // Ceiling division, so 9 cells make 2 pages. The content is at least one page wide even with
    // no cells, while the page count can be 0.
    const int pages = int((m_cells.size() + perPage - 1) / perPage);
    m_collectionView->setContentSize(QSizeF(qMax(1, pages) * width(), m_collectionView->height()));
    m_pageControl->setNumberOfPages(pages);
}

void ZVGiftListView::setGifts(const QList<ZVGift*>& gifts)
{
    // The picker keeps copies: the configuration's records may go while it lives.
    qDeleteAll(m_gifts);
    m_gifts.clear();
    // Null entries are skipped, so indices here can differ from those in the input list.
    for (const ZVGift* gift : gifts) {
        if (!gift)
            continue;
        auto* copy = new ZVGift(this);
        copy->gift_id = gift->gift_id;
        copy->gift_name = gift->gift_name;
        copy->gift_icon = gift->gift_icon;
        copy->gift_type = gift->gift_type;
        copy->real_points = gift->real_points;
        copy->gift_double = gift->gift_double;
        m_gifts.append(copy);
    }
    // Old cells go before the new ones are built, because their tap handlers captured indices into
    // the old list.
    for (ZVGiftCell* cell : std::as_const(m_cells))
        cell->removeFromSuperviewAndDelete();
    m_cells.clear();
    const QPointer<ZVGiftListView> self(this);
    for (int i = 0; i < m_gifts.size(); ++i) {
        auto* cell = new ZVGiftCell(QRectF(), m_collectionView);
        cell->setGift(m_gifts.at(i));
        // The captured index matches m_cells and m_gifts because both lists are rebuilt together
        // in the same order.
        cell->addTarget(kit::ControlEventTouchUpInside, [self, i](kit::Button*) {
            if (self)
                self->selectItem(i);
        }, this);
        m_cells.append(cell);
    }
    reloadCells();
    // The selected index survives a reload. Index 0 also scrolls back to the first page. Any other
    // index is marked only if it is still in range, and it is kept even when it is not, in which
    // case selectedGift returns null.
    if (m_selectIndex == 0 && !m_cells.isEmpty()) {
        m_cells.first()->setSelected(true);
        m_collectionView->setContentOffset(QPointF(0, 0), true);
    } else if (ZVGiftCell* cell = cellAt(m_selectIndex)) {
        cell->setSelected(true);
    }
}

ZVGift* ZVGiftListView::selectedGift() const
{
    return m_selectIndex >= 0 && m_selectIndex < m_gifts.size() ? m_gifts.at(m_selectIndex) : nullptr;
}

void ZVGiftListView::selectItem(int index)
{
    // Out-of-range taps are ignored. Tapping the gift already selected clears and sets its mark
    // again and still stops a running combo.
    if (index < 0 || index >= m_cells.size())
        return;
    if (ZVGiftCell* previous = cellAt(m_selectIndex))
        previous->setSelected(false);
    m_selectIndex = index;
    m_cells.at(index)->setSelected(true);
    // Choosing a gift ends any combo, which brings the send button back.
    stopComboTimer();
}

void ZVGiftListView::scrollViewDidEndDecelerating(kit::ScrollView* scrollView)
{
    // The page is the offset divided by the frame width, rounded; an offset of 700 on a 375 frame
    // gives page 2. A zero width leaves the page unchanged.
    const float frameWidth = float(scrollView->width());
    if (frameWidth > 0)
        m_pageControl->setCurrentPage(int(std::lround(float(scrollView->contentOffset().x()) / frameWidth)));
}

void ZVGiftListView::refreshUserGold(qint64 gold)
{
    m_lblGold->setText(Tools::formattedCoinString(gold));
}

void ZVGiftListView::show()
{
    // Each call slides the view by its own height from wherever it stands, so a repeated show
    // would move it too far; the flag prevents that.
    if (m_isShow)
        return;
    m_isShow = true;
    if (m_delegate)
        m_delegate->giftViewWillAppear();
    const QPointer<ZVGiftListView> self(this);
    kit::View::animate(kSlideSeconds, [self] {
        if (!self)
            return;
        // Moves up one full height, so the picker is expected to rest just below its visible place
        // before showing.
        self->setOrigin(QPointF(self->frame().x(), self->frame().y() - self->height()));
        self->setAlpha(1);
    });
}

void ZVGiftListView::hide()
{
    if (!m_isShow)
        return;
    m_isShow = false;
    if (m_delegate)
        m_delegate->giftViewWillDisappear();
    const QPointer<ZVGiftListView> self(this);
    kit::View::animate(kSlideSeconds, [self] {
        if (!self)
            return;
        // Moves down one full height, back to where show started from.
        self->setOrigin(QPointF(self->frame().x(), self->frame().y() + self->height()));
        self->setAlpha(0);
    });
}

void ZVGiftListView::startComboTimer()
{
    // Only one timer runs at a time; an already running combo is left as it is.
    if (m_comboTimer)
        return;
    const CommonConfig* common = commonConfig();
    // Without a positive countdown there is no combo: the send button stays.
    if (!common || common->gift_hit_total <= 0 || common->gift_hit_time <= 0)
        return;
    const QPointer<ZVGiftListView> self(this);
    // The configured step is converted to milliseconds, with a minimum of 1; for example, a step
    // of 0.1 s ticks every 100 ms.
    const qint64 intervalMs = qMax<qint64>(1, std::llround(common->comboStepSeconds() * 1000.0));
    m_comboTimer = kit::Timer::scheduled(this, intervalMs, true, [self] {
        if (self)
            self->updateComboTimer();
    });
    setComboViewHidden(false);
    m_btnSend->setHidden(true);
    // The send count restarts at 0 for the border bands, while the countdown keeps the value that
    // the send tap set.
    m_giftCount = 0;
}

void ZVGiftListView::updateComboTimer()
{
    // Each tick counts down by one; at zero the timer stops and the send button returns, and the
    // label never shows below 0.
    --m_comboCount;
    if (m_comboCount <= 0)
        stopComboTimer();
    refreshTimeCombo(m_comboCount);
}

void ZVGiftListView::refreshTimeCombo(qint64 n)
{
    m_comboCount = qMax<qint64>(0, n);
    m_timeLabel->setText(QString::number(m_comboCount));
}

void ZVGiftListView::stopComboTimer()
{
    if (!m_comboTimer)
        return;
    // The timer is invalidated so that no further tick arrives, and deleted later because this can
    // run inside the timer's own callback through updateComboTimer.
    m_comboTimer->invalidate();
    m_comboTimer->deleteLater();
    m_comboTimer = nullptr;
    setComboViewHidden(true);
    m_btnSend->setHidden(false);
    m_giftCount = 0;
}

void ZVGiftListView::refreshComboColor(qint64 n)
{
    m_comboButton->setBorder(comboColor(n), kComboBorderWidth);
}

void ZVGiftListView::setComboViewHidden(bool hidden)
{
    m_comboButton->setHidden(hidden);
    m_timeLabel->setHidden(hidden);
}

void ZVGiftListView::btnAction(kit::Button* button)
{
    if (!button)
        return;
    // A send or a combo tap raises the count, recolours the border and refills the countdown to
    // the configured total, all before the delegate is told.
    if (button->tag() == kSendTag) {
        ++m_giftCount;
        refreshComboColor(m_giftCount);
        refreshTimeCombo(hitTotal());
    }
    if (m_delegate)
        m_delegate->giftViewDidClickButton(button);
    // The delegate is told first and the block after, so both hear of every tap.
    if (didTapButtonBlock)
        didTapButtonBlock(button);
}

void ZVGiftListView::onCombo(kit::Button*)
{
    // The combo tap is reported with the send button as sender, so listeners see kSendTag and
    // treat it as a send.
    btnAction(m_btnSend);
}
