/*
 * Shows a content view over a tinted backdrop that fills its host, and removes both on an outside
 * tap or a call to close(). The delegate hears the close before and after the fade-out. Animation
 * blocks capture a QPointer, so a mask deleted mid-animation is skipped rather than touched.
 */
#include "kit/MaskView.h"

namespace kit {

MaskView::MaskView(View* content, const QColor& tint) : m_content(content)
{
    setBackgroundColor(tint);
    if (content)
        addSubview(content);
}

void MaskView::showInView(View* host, bool animated)
{
    if (!host)
        return;
    setFrame(host->bounds());
    host->addSubview(this);
    // Neither the content nor the mask (which would close) hears a tap before it is in full view.
    holdTouchesWhileOpening((animated ? qint64(kFadeSeconds * 1000) : 0) + kPromptReadingMs);
    if (!animated)
        return;
    setAlpha(0);
    QPointer<MaskView> self(this);
    View::animate(kFadeSeconds, [self] {
        if (self)
            self->setAlpha(1);
    });
}

void MaskView::close(bool animated)
{
    if (m_closing)
        return;
    // Set before the delegate hears anything, so a close() from maskViewWillClose or a second tap
    // during the fade returns at once.
    m_closing = true;
    if (MaskViewDelegate* d = m_delegate.get())
        d->maskViewWillClose(this);
    QPointer<MaskView> self(this);
    auto finish = [self](bool) {
        if (!self)
            return;
        self->removeFromSuperview();
        if (MaskViewDelegate* d = self->m_delegate.get())
            d->maskViewDidClose(self);
        self->deleteLater();
    };
    if (!animated) {
        finish(true);
        return;
    }
    holdTouchesWhileClosing();
    View::animate(kFadeSeconds, [self] {
        if (self)
            self->setAlpha(0);
    }, finish);
}

void MaskView::touchesEnded(const Touch& touch)
{
    const QPointF p = touch.locationInView(this);
    if (m_content && m_content->frame().contains(p))
        return;
    close(true);
}

} // namespace kit
