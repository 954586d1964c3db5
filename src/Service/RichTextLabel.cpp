/*
 * Shows a shared, already laid-out RichTextContainer and turns each ended tap into a hit test
 * whose item, if any, goes to didTapItem. At full opacity the container paints straight onto the
 * painter. Under a lower opacity it is painted once into a kit::ContentCache and that picture is
 * copied. The cache is keyed by m_version, which setTextContainer bumps, so a new container
 * repaints the kept picture.
 */
#include "Service/RichTextLabel.h"

#include "kit/ContentCache.h"
#include "kit/GestureRecognizer.h"

#include <QPainter>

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
    ++m_version;
    setNeedsDisplay();
}

void RichTextLabel::tapAt(const QPointF& point)
{
    if (!m_container || !didTapItem)
        return;
    const RichTextContainer::Hit hit = m_container->hitTest(point);
    if (hit.kind == RichTextContainer::Hit::Kind::None)
        return;
    // Copied before the call, so the handler may replace or clear didTapItem while it runs.
    const TapHandler handler = didTapItem;
    handler(hit, point);
}

QSizeF RichTextLabel::sizeThatFits(const QSizeF&) const
{
    return m_container ? QSizeF(m_container->width(), m_container->height()) : QSizeF();
}

bool RichTextLabel::showsKeptPicture() const
{
    return m_faded && m_faded->isCached();
}

void RichTextLabel::draw(QPainter* painter, const QRectF& rect)
{
    if (!m_container)
        return;
    if (painter->opacity() >= 1) {
        // Dropping the kept picture at full opacity means it is only rebuilt, from the current
        // container, when a fade starts again.
        m_faded.reset();
        m_container->draw(painter, QPointF(0, 0));
        return;
    }
    if (!m_faded)
        m_faded = std::make_unique<kit::ContentCache>();
    const QRectF text(QPointF(0, 0), QSizeF(m_container->width(), m_container->height()));
    m_faded->draw(
        painter, rect.united(text), m_version, [this](QPainter* p) { m_container->draw(p, QPointF(0, 0)); },
        kit::ContentCache::Mode::SlidingAtOnce);
}
