#include "Live/ZVGiftShowView.h"

#include "Service/ChatMessage.h"
#include "Utils/AppColor.h"
#include "Utils/KXExtent.h"
#include "Utils/Tools.h"
#include "kit/Clock.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/Timer.h"

ZVGiftShowView::ZVGiftShowView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    setAlpha(0);
    m_container = new kit::View(QRectF(), this);
    m_container->setCornerRadius(25, true);
    m_container->setBackgroundColor(AppColor::mainBlackBackgroundColor());
    m_imgLogo = new kit::ImageView(QRectF(), m_container);
    m_lblName = new kit::Label(QRectF(), m_container);
    m_lblName->setFont(QFont(m_lblName->font().family(), 12));
    m_imgLvl = new kit::ImageView(QRectF(), m_container);
    m_lblDetail = new kit::Label(QRectF(), m_container);
    m_lblDetail->setFont(QFont(m_lblDetail->font().family(), 11));
    m_lblDetail->setTextColor(Qt::white);
    m_imgGift = new kit::ImageView(QRectF(), this);
    m_lblCount = new kit::Label(QRectF(), this);
    m_lblCount->setFont(QFont(m_lblCount->font().family(), kCountFontSize, QFont::Bold));
    m_lblCount->setTextAlignment(kit::TextAlignment::Center);
    m_lblCount->setTextColor(QColor(255, 204, 0));
    m_lblCount->setShadowColor(QColor(0, 0, 0, 160));
    m_lblCount->setShadowOffset(QPointF(1, 1));
    layoutSubviews();
}

void ZVGiftShowView::layoutSubviews()
{
    // The pill starts at the left edge (25 points of it off screen while shown) and holds the avatar, the name
    // with the level badge and the count, the detail, and the gift picture at its right end. Both slots share
    // one pill size so that the texts fit the narrower slot too.
    const qreal h = height();
    const qreal pillWidth = qMax<qreal>(kPillWidth, width() - 20);
    m_container->setFrame(QRectF(0, 0, pillWidth, h));
    const qreal logo = h - 8;
    m_imgLogo->setFrame(QRectF(28, 4, logo, logo));
    m_imgLogo->setCornerRadius(logo / 2, true);
    const qreal textX = 28 + logo + 5;
    const qreal textWidth = qMax<qreal>(0, pillWidth - textX - h - 2);
    m_lblDetail->setFrame(QRectF(textX, h / 2 + 1, textWidth, 18));
    m_imgGift->setFrame(QRectF(pillWidth - h, 0, h, h));
    layoutTopRow();
}

// The count stands inside the pill, at the right end of the name's row next to the gift picture, so that the
// banner ends where its pill does (on a narrow screen whatever the picture shows right of it stays in view);
// the name, shortened where it must be, and its level badge fill the row up to it.
void ZVGiftShowView::layoutTopRow()
{
    const qreal h = height();
    const qreal textX = 28 + (h - 8) + 5;
    const qreal textRight = m_imgGift->frame().left() - 2;
    const qreal countWidth = m_lblCount->sizeThatFits(QSizeF(1e6, h / 2)).width() + 2;
    m_lblCount->setFrame(QRectF(textRight - countWidth, 0, countWidth, h / 2 + 1));
    const qreal nameRoom = qMax<qreal>(0, m_lblCount->frame().left() - kRowGap - kLevelWidth - kRowGap - textX);
    const qreal nameWidth = qMin(nameRoom, m_lblName->sizeThatFits(QSizeF(1e6, 18)).width() + 1);
    m_lblName->setFrame(QRectF(textX, 6, nameWidth, 18));
    m_imgLvl->setFrame(QRectF(textX + nameWidth + kRowGap, 8, kLevelWidth, 14));
}

void ZVGiftShowView::setGift(ChatMessage* message)
{
    if (!message || message == m_gift)
        return;
    // A different sender or gift begins a new series on this slot.
    m_newSeries = !message->isEqual(m_gift);
    if (m_newSeries)
        m_count = 1;
    // The slot keeps the record on show and lets the one before it go.
    if (m_gift && m_gift->parent() == this)
        m_gift->deleteLater();
    m_gift = message;
    if (!message->parent())
        message->setParent(this);
    KXExtent::showWebImageWithURL(m_imgLogo, message->chat_touxiang);
    m_lblName->setText(message->chat_name);
    m_lblName->setTextColor(AppColor::lvlColorWithLvl(message->chat_level));
    KXExtent::showLevelImageWithName(m_imgLvl, message->chat_level);
    KXExtent::showWebImageWithURL(m_imgGift, message->gift_icon, QString(), {});
    m_lblDetail->setText(kDetailFormat.arg(message->gift_name));
    layoutTopRow();
    m_timeInterval = double(kit::Clock::shared().now()) / 1000.0;
    show();
}

void ZVGiftShowView::setHomeTop(qreal y)
{
    if (!m_originRect.isNull())
        m_originRect.moveTop(y);
    setOrigin(QPointF(frame().x(), y));
}

void ZVGiftShowView::show()
{
    if (m_isShow) {
        if (!m_newSeries)
            ++m_count;
        m_newSeries = false;
        _refreshCount();
        if (m_hideTimer)
            m_hideTimer->invalidate();
        startAnimate();
        return;
    }
    m_newSeries = false;
    if (!m_originRect.isNull())
        setFrame(m_originRect);
    m_originRect = frame();
    _refreshCount();
    m_isShow = true;
    const QPointer<ZVGiftShowView> self(this);
    kit::View::animate(kSlideSeconds, [self] {
        if (!self)
            return;
        self->setOrigin(QPointF(kShownX, self->frame().y()));
        self->setAlpha(1);
    });
    scheduleHide(kHideAfterSeconds);
}

void ZVGiftShowView::_refreshCount()
{
    m_lblCount->setText(kCountFormat.arg(m_count));
    layoutTopRow();
}

void ZVGiftShowView::startAnimate()
{
    const QPointer<ZVGiftShowView> self(this);
    m_lblCount->setTransformScale(1.5, 1.5);
    kit::View::animate(kPulseSeconds, [self] {
        if (self)
            self->m_lblCount->setTransformScale(0.5, 0.5);
    }, [self](bool) {
        if (self)
            self->delayAction();
    });
}

void ZVGiftShowView::delayAction()
{
    const QPointer<ZVGiftShowView> self(this);
    kit::View::animate(kPulseSeconds, [self] {
        if (self)
            self->m_lblCount->setTransformScale(1, 1);
    });
    scheduleHide(kHideAfterSeconds);
}

void ZVGiftShowView::scheduleHide(double seconds)
{
    if (m_hideTimer)
        m_hideTimer->deleteLater();
    const QPointer<ZVGiftShowView> self(this);
    m_hideTimer = kit::Timer::scheduled(this, qint64(seconds * 1000), false, [self] {
        if (self)
            self->hide();
    });
}

void ZVGiftShowView::hide()
{
    if (!m_isShow)
        return;
    m_isShow = false;
    if (m_hideTimer)
        m_hideTimer->invalidate();
    const QPointer<ZVGiftShowView> self(this);
    kit::View::animate(kSlideSeconds, [self] {
        if (!self)
            return;
        self->setOrigin(QPointF(self->frame().x(), self->frame().y() - 20));
        self->setAlpha(0);
    }, [self](bool) {
        if (self)
            self->m_count = 1;
    });
}
