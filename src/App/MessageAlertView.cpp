/*
 * Builds and runs a modal alert. show() creates it as an overlay of the key window, holds touches
 * while it opens and animates the box down into place while the mask darkens. The constructor lays
 * the box out top to bottom, growing y through title, message and button row, and only then
 * centres the box using the final y as its height. Button taps go through tapButton, which copies
 * the chosen closure, closes the alert and then runs the closure; close fades the whole view and
 * deletes it once the fade ends.
 */
#include "App/MessageAlertView.h"

#include "Utils/AppColor.h"
#include "kit/Font.h"
#include "kit/GestureRecognizer.h"
#include "kit/Label.h"
#include "kit/Window.h"

#include <QPointer>

namespace MessageAlertViewDetail {

// The box width is fixed, so the text width is 270 - 2 * 16 = 238 points.
constexpr qreal kBoxWidth = 270;
constexpr qreal kPadding = 16;
constexpr qreal kButtonHeight = 44;

} // namespace MessageAlertViewDetail

MessageAlertView* MessageAlertView::show(const QString& title, const QString& message,
                                         const QString& cancelButtonTitle, std::function<void()> cancelButtonBlock,
                                         const QString& doButtonTitle, std::function<void()> doButtonBlock)
{
    kit::Window* window = kit::Window::keyWindow();
    // Without a key window there is nowhere to show the alert: nullptr is returned and neither
    // closure ever runs.
    if (!window)
        return nullptr;
    auto* alert = new MessageAlertView(window->screenSize(), title, message, cancelButtonTitle,
                                       std::move(cancelButtonBlock), doButtonTitle, std::move(doButtonBlock));
    window->addOverlay(alert);
    // No button hears a tap before the alert is in full view (a quick repeat of the tap that brought it).
    alert->holdTouchesWhileOpening(qint64(kSlideSeconds * 1000) + kPromptReadingMs);
    kit::View* box = alert->m_box;
    // The constructor already placed the box at its resting centre. It is read here, then the box
    // is moved up kDropDistance and hidden, so the animation brings it down to where it rests.
    const QPointF target = box->center();
    box->setCenter(QPointF(target.x(), target.y() - kDropDistance));
    box->setAlpha(0);
    // The mask starts clear although the constructor set alpha 100, so it darkens together with
    // the box's fade-in.
    alert->setBackgroundColor(AppColor::blackColor(0));
    kit::View::animate(kSlideSeconds, [alert, box, target] {
        box->setCenter(target);
        box->setAlpha(1);
        alert->setBackgroundColor(AppColor::blackColor(100));
    });
    return alert;
}

MessageAlertView::MessageAlertView(const QSizeF& screen, const QString& title, const QString& message,
                                   const QString& cancelButtonTitle, std::function<void()> cancelButtonBlock,
                                   const QString& doButtonTitle, std::function<void()> doButtonBlock)
    : kit::View(QRectF(QPointF(0, 0), screen))
    , m_cancelBlock(std::move(cancelButtonBlock))
    , m_doBlock(std::move(doButtonBlock))
{
    using namespace MessageAlertViewDetail;
    setStringTag(kTag);
    setBackgroundColor(AppColor::blackColor(100));

    m_box = new kit::View(QRectF(0, 0, kBoxWidth, 0), this);
    m_box->setBackgroundColor(Qt::white);
    m_box->setCornerRadius(6, true);
    const qreal textWidth = kBoxWidth - 2 * kPadding;
    // The first line starts at 16 + 4 = 20 points, 4 more than the side padding.
    qreal y = kPadding + 4;

    if (!title.isEmpty()) {
        auto* label = new kit::Label(QRectF(kPadding, y, textWidth, 0), m_box);
        label->setFont(kit::Font::boldSystemFont(17));
        label->setTextAlignment(kit::TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setText(title);
        // With unlimited lines, sizeThatFits at the fixed width gives the wrapped height. y then
        // moves past it plus an 8-point gap before the message.
        const qreal h = label->sizeThatFits(QSizeF(textWidth, 0)).height();
        label->setFrame(QRectF(kPadding, y, textWidth, h));
        y += h + 8;
    }
    if (!message.isEmpty()) {
        auto* label = new kit::Label(QRectF(kPadding, y, textWidth, 0), m_box);
        label->setFont(kit::Font::systemFont(14));
        label->setTextColor(AppColor::textGrayColor());
        label->setTextAlignment(kit::TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setText(message);
        const qreal h = label->sizeThatFits(QSizeF(textWidth, 0)).height();
        label->setFrame(QRectF(kPadding, y, textWidth, h));
        y += h;
    }
    // The bottom padding is added even when both texts are empty, so the box is at least 36 points
    // tall before any buttons.
    y += kPadding;

    const bool hasCancel = !cancelButtonTitle.isEmpty();
    const bool hasDo = !doButtonTitle.isEmpty();
    const int buttons = int(hasCancel) + int(hasDo);
    if (buttons) {
        auto* separator = new kit::View(QRectF(0, y, kBoxWidth, 0.5), m_box);
        separator->setBackgroundColor(AppColor::separatorGrayColor());
        // Buttons share the width equally: two get 135 points each, and one gets the full 270. The
        // cancel button always takes the left slot.
        const qreal w = kBoxWidth / buttons;
        qreal x = 0;
        if (hasCancel) {
            addButton(cancelButtonTitle, kCancelTag, false, QRectF(x, y, w, kButtonHeight));
            x += w;
        }
        if (hasDo) {
            if (hasCancel) {
                // The vertical hairline is drawn only when two buttons share the row.
                auto* divider = new kit::View(QRectF(x, y, 0.5, kButtonHeight), m_box);
                divider->setBackgroundColor(AppColor::separatorGrayColor());
            }
            addButton(doButtonTitle, kDoTag, true, QRectF(x, y, w, kButtonHeight));
        }
        y += kButtonHeight;
    }
    // The height is known only now, so the box is centred by its final y. For example, a 150-point
    // box on a 640-point-tall screen starts at y 245.
    m_box->setFrame(QRectF((screen.width() - kBoxWidth) / 2, (screen.height() - y) / 2, kBoxWidth, y));
}

kit::Label* MessageAlertView::addButton(const QString& title, const QString& tag, bool destructive,
                                        const QRectF& frame)
{
    auto* button = new kit::Label(frame, m_box);
    button->setStringTag(tag);
    button->setText(title);
    // The do button is regular red and the cancel button bold blue.
    button->setFont(destructive ? kit::Font::systemFont(17) : kit::Font::boldSystemFont(17));
    button->setTextColor(destructive ? AppColor::destructiveRedColor() : AppColor::actionBlueColor());
    button->setTextAlignment(kit::TextAlignment::Center);
    button->setUserInteractionEnabled(true);
    // The same flag picks the closure: a tap on the destructive button runs the do closure, any
    // other the cancel closure.
    const bool cancel = !destructive;
    button->addGestureRecognizer(new kit::TapGestureRecognizer([this, cancel](kit::GestureRecognizer*) {
        tapButton(cancel);
    }));
    return button;
}

void MessageAlertView::tapButton(bool cancel)
{
    // A second tap during the close fade is ignored, so a closure runs at most once per alert.
    if (m_closing)
        return;
    // The closure is copied before close() so it is held apart from the alert, which close() has
    // started tearing down.
    const std::function<void()> block = cancel ? m_cancelBlock : m_doBlock;
    close();
    if (block)
        block();
}

void MessageAlertView::close()
{
    if (m_closing)
        return;
    m_closing = true;
    // From here on, taps during the fade land on the alert and reach no button.
    holdTouchesWhileClosing();
    // The fade's completion may run after the alert is gone; the QPointer turns that case into a
    // no-op.
    QPointer<MessageAlertView> self(this);
    kit::View::animate(
        0.2, [this] { setAlpha(0); },
        [self](bool) {
            if (!self)
                return;
            self->removeFromSuperview();
            self->deleteLater();
        });
}
