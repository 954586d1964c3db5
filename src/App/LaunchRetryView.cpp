#include "App/LaunchRetryView.h"

#include "App/KXMainButton.h"

#include "kit/Font.h"
#include "kit/Label.h"

namespace LaunchRetryViewDetail {

constexpr qreal kMargin = 24;
constexpr qreal kPanelHeight = 100;
constexpr qreal kButtonWidth = 140;
constexpr qreal kButtonHeight = 32;

// The free band of the launch picture between its slogan and the line at its foot, as the picture is drawn
// (tools/assetgen): the logo centred at 38% of the height, as wide as 30% of the width (110 points at most),
// the title and the slogan below it, the foot's line 48 points above the bottom.
QRectF freeBand(const QSizeF& screen)
{
    const qreal logo = qMin(screen.width() * 0.3, 110.0);
    const qreal top = screen.height() * 0.38 + logo * 0.75 + 46 + 24;
    const qreal bottom = screen.height() - 48;
    return QRectF(0, top, screen.width(), qMax<qreal>(0, bottom - top));
}

} // namespace LaunchRetryViewDetail

LaunchRetryView::LaunchRetryView(const QSizeF& screen, kit::View* superview) : kit::View(QRectF(), superview)
{
    using namespace LaunchRetryViewDetail;
    // In the middle of the picture's free band, over neither its slogan nor its foot.
    const qreal width = qMax<qreal>(0, screen.width() - 2 * kMargin);
    const QRectF band = freeBand(screen);
    setFrame(QRectF(kMargin, band.center().y() - kPanelHeight / 2, width, kPanelHeight));
    setBackgroundColor(QColor(0, 0, 0, 110));
    setCornerRadius(12, true);

    m_titleLabel = new kit::Label(QRectF(0, 10, width, 24), this);
    m_titleLabel->setFont(kit::Font::boldSystemFont(16));
    m_titleLabel->setTextColor(Qt::white);
    m_titleLabel->setTextAlignment(kit::TextAlignment::Center);
    m_titleLabel->setText(kTitle);

    m_messageLabel = new kit::Label(QRectF(0, 34, width, 18), this);
    m_messageLabel->setFont(kit::Font::systemFont(12));
    m_messageLabel->setTextColor(QColor(255, 255, 255, 210));
    m_messageLabel->setTextAlignment(kit::TextAlignment::Center);
    m_messageLabel->setText(kMessage);

    m_retryButton = new KXMainButton(QRectF((width - kButtonWidth) / 2, 58, kButtonWidth, kButtonHeight), this);
    m_retryButton->setTitle(kRetryTitle);
    m_retryButton->titleLabel()->setFont(kit::Font::systemFont(15));
    m_retryButton->setupDefaultColor();
    m_retryButton->setupDefaultCorner();
    QPointer<LaunchRetryView> self(this);
    m_retryButton->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self && !self->m_trying && self->retry)
            self->retry();
    }, this);
}

void LaunchRetryView::setTrying(bool trying)
{
    if (trying == m_trying)
        return;
    m_trying = trying;
    if (trying)
        m_retryButton->startLoading();
    else
        m_retryButton->stopLoading();
}
