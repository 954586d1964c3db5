/*
 * Makes the pill-shaped start button and forwards its tap to btnClickBlock.
 */
#include "Live/LiveStartView.h"

#include "Utils/AppColor.h"
#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/Label.h"

LiveStartView::LiveStartView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    m_btnStart = new kit::Button(QRectF(), this);
    m_btnStart->setTitle(kStartTitle);
    m_btnStart->setTitleColor(Qt::white);
    m_btnStart->titleLabel()->setFont(kit::Font::boldSystemFont(16));
    m_btnStart->setBackgroundColor(AppColor::mainColor());
    // The weak pointer stops a tap that arrives after the view is gone from calling into it.
    QPointer<LiveStartView> self(this);
    m_btnStart->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->btnClickAction();
    });
    layoutSubviews();
}

void LiveStartView::btnClickAction()
{
    // If no block is set, a tap does nothing.
    if (btnClickBlock)
        btnClickBlock();
}

void LiveStartView::layoutSubviews()
{
    // Insets the button 10 at the sides and 5 at top and bottom. In a 60-high view the button is
    // 50 high, and a radius of 25 gives it round ends.
    m_btnStart->setFrame(bounds().adjusted(10, 5, -10, -5));
    m_btnStart->setCornerRadius(m_btnStart->height() / 2, true);
}
