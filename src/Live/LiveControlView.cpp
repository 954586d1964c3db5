/*
 * Builds a live room's top bar from plain views, lays them out at fixed offsets and sends each
 * touch to an optional public std::function closure. Every gesture and button callback captures a
 * QPointer to the bar, so a callback arriving after the bar is gone does nothing. The close
 * button's rotation is its only toggled state: it is turned on construction and flipped on each
 * press.
 */
#include "Live/LiveControlView.h"

#include "App/Views/UserView.h"
#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/GestureRecognizer.h"
#include "kit/Label.h"
#include "kit/ImageCache.h"

#include <QtMath>

namespace LiveControlViewDetail {

constexpr qreal kSide = 10;
constexpr qreal kAvatar = 34;
constexpr qreal kButton = 36;
constexpr qreal kNameWidth = 90;

} // namespace LiveControlViewDetail

LiveControlView::LiveControlView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    using namespace LiveControlViewDetail;
    setBackgroundColor(Qt::transparent);

    m_lblContainer = new kit::View(QRectF(), this);
    m_lblContainer->setBackgroundColor(QColor(0, 0, 0, 90));

    m_userView = new UserView(QRectF(0, 0, kAvatar, kAvatar), this);
    m_userView->setBorderColor(QColor(255, 255, 255, 200));
    m_userView->setUserInteractionEnabled(true);

    m_lblName = new kit::Label(QRectF(), this);
    m_lblName->setFont(kit::Font::boldSystemFont(13));
    m_lblName->setTextColor(Qt::white);

    m_lblPeopleCount = new kit::Label(QRectF(), this);
    m_lblPeopleCount->setFont(kit::Font::systemFont(11));
    m_lblPeopleCount->setTextColor(QColor(255, 255, 255, 210));

    m_btnShare = new kit::Button(QRectF(0, 0, kButton, kButton), this);
    m_btnShare->setImage(kit::ImageCache::imageNamed(kShareImage));
    m_btnClose = new kit::Button(QRectF(0, 0, kButton, kButton), this);
    m_btnClose->setImage(kit::ImageCache::imageNamed(kCloseImage));

    QPointer<LiveControlView> self(this);
    // A tap on the bar's own surface calls tapBackgroundBlock, while the avatar has its own
    // recognizer for showUserInfo.
    addGestureRecognizer(new kit::TapGestureRecognizer([self](kit::GestureRecognizer*) {
        if (self)
            self->tapAction();
    }, this));
    m_userView->addGestureRecognizer(new kit::TapGestureRecognizer([self](kit::GestureRecognizer*) {
        if (self)
            call(self->showUserInfo, self);
    }, m_userView));
    m_btnClose->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->btnAction();
    });
    m_btnShare->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->shareButtonAction();
    });

    // Shows a count of 0 until the room sets one.
    setPeopleCount(0);
    // Layout must come before the corner radii below, because the label background's radius is
    // half its laid-out height: 40 / 2 = 20.
    layoutSubviews();
    // The avatar is round and the label background a capsule; the close button starts turned.
    m_userView->setCornerRadius(kAvatar / 2, true);
    m_lblContainer->setCornerRadius(m_lblContainer->height() / 2, true);
    startAnimate();
}

QString LiveControlView::userName() const
{
    return m_lblName->text();
}

void LiveControlView::setUserName(const QString& name)
{
    m_lblName->setText(name);
}

qint64 LiveControlView::peopleCount() const
{
    return m_peopleCount;
}

void LiveControlView::setPeopleCount(qint64 count)
{
    m_peopleCount = count;
    // The format's %1 receives the count, so 1234 shows as "1234人".
    m_lblPeopleCount->setText(kPeopleCountFormat.arg(count));
}

void LiveControlView::startAnimate()
{
    QPointer<kit::Button> button = m_btnClose;
    kit::View::animate(kTurnSeconds, [button] {
        if (button)
            button->setTransformRotation(M_PI / 4);
    });
}

void LiveControlView::stopAnimate()
{
    QPointer<kit::Button> button = m_btnClose;
    kit::View::animate(kTurnSeconds, [button] {
        if (button)
            button->setTransformRotation(0);
    });
}

void LiveControlView::tapAction()
{
    call(tapBackgroundBlock, this);
}

void LiveControlView::btnAction()
{
    // An identity transform means the button is upright, so the press turns it; otherwise the
    // press returns it upright.
    if (m_btnClose->layerTransform().isIdentity())
        startAnimate();
    else
        stopAnimate();
    call(touchCloseButton, this);
}

void LiveControlView::shareButtonAction()
{
    call(shareAction, this);
}

void LiveControlView::layoutSubviews()
{
    using namespace LiveControlViewDetail;
    const qreal top = kBarTop;
    // The label background spans the avatar, a 90-point name column and 12 points of padding: 34 +
    // 90 + 12 = 136 points wide, at x 10.
    m_lblContainer->setFrame(QRectF(kSide, top, kAvatar + kNameWidth + 12, kBarHeight));
    // Centred vertically in the 40-point bar: (40 - 34) / 2 = 3 points below its top.
    m_userView->setFrame(QRectF(kSide + 3, top + (kBarHeight - kAvatar) / 2, kAvatar, kAvatar));
    // Text starts 9 points past the avatar's slot: 10 + 34 + 9 = x 53.
    const qreal textLeft = kSide + kAvatar + 9;
    m_lblName->setFrame(QRectF(textLeft, top + 3, kNameWidth, 18));
    m_lblPeopleCount->setFrame(QRectF(textLeft, top + 20, kNameWidth, 16));
    // Close sits at the right margin, and share sits one button width plus 6 points further left.
    // For example, at width 375, close is at x 329 and share at x 287.
    m_btnClose->setFrame(QRectF(width() - kSide - kButton, top + (kBarHeight - kButton) / 2, kButton, kButton));
    m_btnShare->setFrame(QRectF(width() - kSide - 2 * kButton - 6, top + (kBarHeight - kButton) / 2, kButton, kButton));
}

void LiveControlView::call(const std::function<void(LiveControlView*)>& closure, LiveControlView* bar)
{
    // Unset closures are skipped, so any action may be left unassigned.
    if (closure)
        closure(bar);
}
