/*
 * Shows one banner at a time at the top of the current screen. The static show() finds the host
 * view, removes any banner recorded in g_current, builds the new one and records it. The
 * constructor stacks title and subtitle below the status-bar inset and makes the banner at least
 * 64 points tall. The instance show() slides it in and starts a clock timer. dismiss is reached
 * from the timer, a tap or an upward swipe; it cancels the timer, clears the record if it points
 * here and slides the banner out before deleting it.
 */
#include "App/MessageBanner.h"

#include "Utils/AppColor.h"
#include "kit/Clock.h"
#include "kit/Font.h"
#include "kit/GestureRecognizer.h"
#include "kit/Label.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <algorithm>

namespace MessageBannerDetail {

constexpr qreal kPadding = 12;
constexpr qreal kTopInset = 20; // below the status bar
// A QPointer, so the record also reads null once the banner object is destroyed.
QPointer<MessageBanner> g_current;

} // namespace MessageBannerDetail

QColor MessageBanner::colorForType(int type)
{
    // Any type outside 1 to 3, negatives included, falls back to the message colour.
    switch (type) {
    case 1: return AppColor::bannerWarningColor();
    case 2: return AppColor::bannerErrorColor();
    case 3: return AppColor::bannerSuccessColor();
    default: return AppColor::bannerMessageColor();
    }
}

kit::ViewController* MessageBanner::hostScreen()
{
    kit::Window* window = kit::Window::keyWindow();
    kit::ViewController* root = window ? window->rootViewController() : nullptr;
    if (!root)
        return nullptr;
    // Only one level of presentation is followed; a screen presented by the presented screen is
    // not looked at.
    if (kit::ViewController* presented = root->presentedViewController())
        return presented;
    return root;
}

MessageBanner* MessageBanner::current()
{
    return MessageBannerDetail::g_current.data();
}

MessageBanner* MessageBanner::show(const QString& title, const QString& subTitle, int type, double duration)
{
    kit::ViewController* screen = hostScreen();
    // With no screen, the key window itself is the host.
    kit::View* host = screen ? screen->view() : static_cast<kit::View*>(kit::Window::keyWindow());
    if (!host)
        return nullptr;
    // The previous banner is removed at once, without sliding out.
    if (MessageBanner* previous = current()) {
        previous->removeFromSuperview();
        previous->deleteLater();
    }
    auto* banner = new MessageBanner(title, subTitle, type, host->width());
    MessageBannerDetail::g_current = banner;
    banner->show(host, duration);
    return banner;
}

MessageBanner::MessageBanner(const QString& title, const QString& subTitle, int type, qreal width)
    : kit::View(QRectF(0, 0, width, 0)), m_type(type)
{
    using namespace MessageBannerDetail;
    setStringTag(kTag);
    setBackgroundColor(colorForType(type));
    const qreal textWidth = width - 2 * kPadding;
    // Text starts at 20 + 6 = 26 points, under the status bar.
    qreal y = kTopInset + kPadding / 2;

    m_title = new kit::Label(QRectF(kPadding, y, textWidth, 0), this);
    m_title->setFont(kit::Font::boldSystemFont(15));
    m_title->setTextColor(Qt::white);
    m_title->setNumberOfLines(0);
    m_title->setText(title);
    // An empty title takes no height, so the subtitle moves up into its place.
    const qreal titleHeight = title.isEmpty() ? 0 : m_title->sizeThatFits(QSizeF(textWidth, 0)).height();
    m_title->setFrame(QRectF(kPadding, y, textWidth, titleHeight));
    y += titleHeight;

    m_subTitle = new kit::Label(QRectF(kPadding, y, textWidth, 0), this);
    m_subTitle->setFont(kit::Font::systemFont(13));
    m_subTitle->setTextColor(AppColor::whiteColor(230));
    m_subTitle->setNumberOfLines(0);
    m_subTitle->setText(subTitle);
    // A non-empty subtitle gets 2 extra points and is placed 2 points lower, leaving a gap under
    // the title.
    const qreal subHeight = subTitle.isEmpty() ? 0 : m_subTitle->sizeThatFits(QSizeF(textWidth, 0)).height() + 2;
    m_subTitle->setFrame(QRectF(kPadding, y + (subHeight ? 2 : 0), textWidth, subHeight));
    y += subHeight;

    // For example, a 18-point title and a 16-point subtitle give y = 26 + 18 + 18 = 62, and 62 +
    // 12 = 74; shorter text is raised to 64.
    setFrame(QRectF(0, 0, width, std::max<qreal>(64, y + kPadding)));
    setShadowOpacity(0.25);
    setShadowOffset(QPointF(0, 2));

    addGestureRecognizer(new kit::TapGestureRecognizer([this](kit::GestureRecognizer*) { dismiss(); }));
    auto* swipe = new kit::SwipeGestureRecognizer([this](kit::GestureRecognizer*) { dismiss(); });
    swipe->direction = kit::SwipeGestureRecognizer::DirectionUp;
    addGestureRecognizer(swipe);
}

QString MessageBanner::title() const
{
    return m_title->text();
}

QString MessageBanner::subTitle() const
{
    return m_subTitle->text();
}

void MessageBanner::show(kit::View* host, double duration)
{
    // A taller banner (more text) stays longer when no duration is given.
    m_displaySeconds = duration > 0 ? duration : std::max(1.5, height() / 40.0);
    // The banner starts fully above the host's top edge.
    setCenter(QPointF(width() / 2, -height() / 2));
    host->addSubview(this);
    kit::View::animate(kSlideSeconds, [this] { setCenter(QPointF(width() / 2, height() / 2)); });
    QPointer<MessageBanner> self(this);
    // The delay counts from the start of the slide-in: 0.25 + 3 seconds becomes 3250 ms.
    m_timer = kit::Clock::shared().afterDelay(this, qint64((kSlideSeconds + m_displaySeconds) * 1000), [self] {
        if (self)
            self->dismiss();
    });
}

void MessageBanner::dismiss()
{
    // Makes a second tap, swipe or a late timer during the slide-out a no-op.
    if (m_dismissing)
        return;
    m_dismissing = true;
    kit::Clock::shared().cancel(m_timer);
    // The record is cleared only while it still names this banner, so dismissing an old banner
    // keeps a newer one recorded.
    if (MessageBannerDetail::g_current == this)
        MessageBannerDetail::g_current = nullptr;
    QPointer<MessageBanner> self(this);
    kit::View::animate(
        kSlideSeconds, [this] { setCenter(QPointF(width() / 2, -height() / 2)); },
        [self](bool) {
            if (!self)
                return;
            self->removeFromSuperview();
            self->deleteLater();
        });
}
