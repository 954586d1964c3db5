#include "Service/RichTextLabel.h"

#include "kit/GestureRecognizer.h"

RichTextLabel::RichTextLabel(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    setUserInteractionEnabled(true);
    addGestureRecognizer(new kit::TapGestureRecognizer([this](kit::GestureRecognizer* tap) {
        if (tap->state() == kit::GestureRecognizer::State::Ended)
            tapAt(tap->locationInView(this));
    }));
}

RichTextLabel::~RichTextLabel() = default;

void RichTextLabel::setTextContainer(std::shared_ptr<const RichTextContainer> container)
{
    m_container = std::move(container);
    setNeedsDisplay();
}

void RichTextLabel::tapAt(const QPointF& point)
{
    if (!m_container || !didTapItem)
        return;
    const RichTextContainer::Hit hit = m_container->hitTest(point);
    if (hit.kind == RichTextContainer::Hit::Kind::None)
        return;
    const TapHandler handler = didTapItem;
    handler(hit, point);
}

QSizeF RichTextLabel::sizeThatFits(const QSizeF&) const
{
    return m_container ? QSizeF(m_container->width(), m_container->height()) : QSizeF();
}

void RichTextLabel::draw(QPainter* painter, const QRectF&)
{
    if (m_container)
        m_container->draw(painter, QPointF(0, 0));
}
