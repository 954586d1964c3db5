/*
 * Builds the login backdrop from a full-size fill and a logo image; layoutSubviews keeps the fill
 * matching the bounds and the logo centred near the top.
 */
#include "Login/ZVLoginBackgroundView.h"

#include "Utils/AppColor.h"
#include "kit/ImageView.h"

ZVLoginBackgroundView::ZVLoginBackgroundView(const QRectF& frame, kit::View* superview)
    : kit::View(frame, superview)
{
    // Created first, so the fill is subview 0 and lies under everything added later.
    m_fill = new kit::View(bounds(), this);
    m_fill->setBackgroundColor(AppColor::loginShadeColor());
    auto* logo = new kit::ImageView(QImage(), this);
    logo->setImageNamed(kLogoImage);
    m_logo = logo;
    setNeedsLayout();
}

void ZVLoginBackgroundView::layoutSubviews()
{
    m_fill->setFrame(bounds());
    const qreal side = 90;
    m_logo->setFrame(QRectF((width() - side) / 2, height() * 0.16, side, side));
}
