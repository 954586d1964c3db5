/*
 * Shows a taken screenshot for preview, with a share area and a close button whose taps are passed
 * to the delegate. The constructor builds everything once through createUI: a dimmed full-size
 * backdrop, a light card inset from its edges, the picture inside the card, the share area under
 * the picture, and a white line with the close button below the card. tapShareView and
 * clickCancelButton report to the delegate only when one is set, and do nothing otherwise.
 */
#include "Live/ScreenShotView.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

ScreenShotView::ScreenShotView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    createUI();
}

void ScreenShotView::createUI()
{
    const qreal w = bounds().width();
    const qreal h = bounds().height();
    const qreal midX = w / 2;
    setUserInteractionEnabled(true);
    QColor dim(Qt::black);
    dim.setAlphaF(0.6);
    setBackgroundColor(dim);

    // The card's height is h minus 44 above and 105 below, so for h = 667 it is 518 points tall
    // and 38 points narrower than the view.
    m_card = new kit::View(QRectF(kCardSide, kCardTop, w - 2 * kCardSide, h - kCardTop - kCardBottom), this);
    m_card->setCornerRadius(5);
    m_card->setBackgroundColor(QColor(229, 247, 249));
    const QRectF card = m_card->bounds();

    // The picture keeps a 5-point inset on three sides and leaves 70 at the bottom, so a 518-point
    // card gives a 443-point picture, ending at y = 448.
    screenshotImageView = new kit::ImageView(
        QRectF(kPictureInset, kPictureInset, card.width() - 2 * kPictureInset, card.height() - kPictureInset - kPictureBottom),
        m_card);
    // The whole shot, letterboxed in the card: the preview shows what was taken.
    screenshotImageView->setContentMode(kit::ContentMode::ScaleAspectFit);
    screenshotImageView->setClipsToBounds(true);
    screenshotImageView->setCornerRadius(5);
    screenshotImageView->setImageNamed(kPlaceholderImage);

    // The share area, in the card's coordinates: from 5 below the picture to 5 above the card's bottom.
    const qreal shareTop = screenshotImageView->frame().bottom() + 5;
    // The x is midX - 38 in card coordinates, and the card sits 19 points in, so the 38-wide area
    // is centred on the screen's middle; with a 518 card it starts at 453 and is 60 tall.
    m_shareArea = new kit::View(QRectF(midX - 19 - kCardSide, shareTop, kShareWidth, card.height() - 5 - shareTop), m_card);
    auto* icon = new kit::ImageView(QRectF(0, 0, kShareWidth, m_shareArea->bounds().height() - 22), m_shareArea);
    icon->setContentMode(kit::ContentMode::ScaleAspectFit);
    icon->setImageNamed(kShareIcon);
    // The label is 22 points wider than the share area and starts 11 to its left, so it stays
    // centred under the icon.
    auto* label = new kit::Label(QRectF(-11, 40, kShareWidth + 22, 14), m_shareArea);
    label->setText(kShareTitle);
    label->setFont(kit::Font::systemFont(10));
    label->setTextAlignment(kit::TextAlignment::Center);
    label->setTextColor(QColor(164, 188, 191));
    m_shareArea->addGestureRecognizer(new kit::TapGestureRecognizer([this](kit::GestureRecognizer*) { tapShareView(); }));

    const qreal cardBottom = m_card->frame().bottom();
    // The line and the 30-point button below it are both centred on midX and hang from the card's
    // bottom edge, outside the card.
    auto* line = new kit::View(QRectF(midX - 1, cardBottom, 1, 40), this);
    line->setBackgroundColor(Qt::white);
    m_closeButton = new kit::Button(QRectF(midX + 15 - 30, cardBottom + 40, 30, 30), this);
    m_closeButton->setBackgroundImage(kit::ImageCache::imageNamed(kCloseImage));
    m_closeButton->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) { clickCancelButton(); }, this);
}

void ScreenShotView::tapShareView()
{
    // With no delegate set, nothing is reported.
    if (ScreenShotDelegate* delegate = m_delegate.get())
        delegate->shareMyScreenshotImageView(screenshotImageView);
}

void ScreenShotView::clickCancelButton()
{
    if (ScreenShotDelegate* delegate = m_delegate.get())
        delegate->removeScreenShotView();
}
