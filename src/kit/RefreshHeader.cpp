/*
 * The pull-to-refresh header sits in the band just above the content (its frame starts at minus
 * its height), so only a pull past the top uncovers it. ScrollView calls its hooks: during a drag
 * scrollViewDidScroll flips between Idle and Pulling against pullThreshold,
 * scrollViewDidEndDragging starts the refresh, and layout changes stretch it to the view's width.
 * While refreshing it adds its height to the top inset and records that in m_insetAdded, so
 * endRefreshing and detach remove only that share. setState updates the label and indicator and
 * redraws the arrow that draw paints.
 */
#include "kit/RefreshHeader.h"

#include "kit/ActivityIndicator.h"
#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/ScrollView.h"

#include <QPainter>

namespace kit {

RefreshHeader::RefreshHeader(std::function<void()> block)
    : RefreshControl(QRectF(0, -kHeight, 320, kHeight), defaultTitles(Kind::Header), 25),
      refreshingBlock(std::move(block))
{
    // Shows the Idle title and stops the indicator from the start.
    setState(State::Idle);
}

void RefreshHeader::setDefaultTitle(const QString& title, State state)
{
    // Writes the shared list; headers already made keep their own copies.
    defaultTitles(Kind::Header)[int(state)] = title;
}

RefreshHeader::~RefreshHeader() = default;

void RefreshHeader::setTitle(const QString& title, State state)
{
    setTitleFor(int(state), title, int(m_state));
}

void RefreshHeader::attach(ScrollView* scrollView)
{
    m_scroll = scrollView;
    // Attaching changes no inset; the inset only grows once a refresh starts.
    scrollViewLayoutChanged();
}

void RefreshHeader::detach()
{
    // Detaching mid-refresh returns the added height to the top inset before the scroll view is
    // forgotten.
    if (m_scroll && m_insetAdded != 0) {
        EdgeInsets in = m_scroll->contentInset();
        in.top -= m_insetAdded;
        m_scroll->setContentInset(in);
    }
    m_insetAdded = 0;
    m_scroll = nullptr;
    if (m_state == State::Refreshing)
        setState(State::Idle);
}

void RefreshHeader::scrollViewLayoutChanged()
{
    if (m_scroll)
        setFrame(QRectF(0, -kHeight, m_scroll->width(), kHeight));
}

// Requires an attached scroll view; every caller checks m_scroll first.
qreal RefreshHeader::pullThreshold() const
{
    // The offset at which the whole header shows below the resting top.
    return -(m_scroll->contentInset().top - m_insetAdded) - kHeight;
}

void RefreshHeader::setState(State state)
{
    m_state = state;
    showState(int(state), state == State::Refreshing);
    // The arrow depends on the state, so every change repaints.
    setNeedsDisplay();
}

void RefreshHeader::scrollViewDidScroll()
{
    // Only a finger drag flips states; deceleration or a spring back past the threshold leaves the
    // state alone.
    if (!m_scroll || isHidden() || m_state == State::Refreshing || !m_scroll->isDragging())
        return;
    const qreal y = m_scroll->contentOffset().y();
    // The state follows the offset across the threshold both ways, so pulling back before release
    // cancels the pull.
    if (m_state == State::Idle && y < pullThreshold())
        setState(State::Pulling);
    else if (m_state == State::Pulling && y >= pullThreshold())
        setState(State::Idle);
}

void RefreshHeader::scrollViewDidEndDragging()
{
    // Letting go while Pulling is the only drag path into Refreshing.
    if (m_state == State::Pulling && m_scroll && !isHidden())
        startRefreshing();
}

void RefreshHeader::startRefreshing()
{
    setState(State::Refreshing);
    // m_insetAdded guards against adding the header's height twice.
    if (m_insetAdded == 0 && m_scroll) {
        EdgeInsets in = m_scroll->contentInset();
        in.top += kHeight;
        m_insetAdded = kHeight;
        m_scroll->setContentInset(in);
    }
    // The block runs after the inset has grown, so it may end the refresh synchronously.
    if (refreshingBlock)
        refreshingBlock();
}

void RefreshHeader::beginRefreshing()
{
    if (m_state == State::Refreshing)
        return;
    startRefreshing();
    // The state is checked again because the block may already have ended the refresh; otherwise
    // the view scrolls to the new resting top, which now includes the header.
    if (m_scroll && m_state == State::Refreshing)
        m_scroll->setContentOffset(QPointF(m_scroll->contentOffset().x(), -m_scroll->contentInset().top), true);
}

void RefreshHeader::endRefreshing()
{
    if (m_state != State::Refreshing)
        return;
    setState(State::Idle);
    if (!m_scroll)
        return;
    EdgeInsets in = m_scroll->contentInset();
    in.top -= m_insetAdded;
    m_insetAdded = 0;
    m_scroll->setContentInset(in);
    // A user still dragging, or content already below the new resting top, is left where it is.
    if (m_scroll->isDragging() || m_scroll->contentOffset().y() > -in.top)
        return;
    // A refresh that ends at once also ends the scroll that began it, which would uncover the header.
    m_scroll->stopScrolling();
    // Example: top inset back from 118 to 64 with the offset at -118; the view animates to -64 and
    // hides the header.
    if (m_scroll->contentOffset().y() < -in.top)
        m_scroll->setContentOffset(QPointF(m_scroll->contentOffset().x(), -in.top), true);
}

void RefreshHeader::draw(QPainter* painter, const QRectF& rect)
{
    // No arrow while refreshing, when the indicator runs instead.
    if (m_state == State::Refreshing)
        return;
    // An arrow beside the text: down while idle, up while pulling far enough.
    const qreal textWidth = m_label->sizeThatFits(QSizeF()).width();
    // Uses the same formula as RefreshControl::layoutSubviews with the header's gap of 25, so the
    // arrow takes the indicator's spot.
    const QPointF c(rect.width() / 2 - textWidth / 2 - 25, rect.center().y());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(150, 150, 150), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // With s = 1 the shaft runs from 10 above the centre to 10 below with the head at the bottom,
    // pointing down; s = -1 mirrors it to point up.
    const qreal s = m_state == State::Pulling ? -1 : 1;
    painter->drawLine(c + QPointF(0, -10 * s), c + QPointF(0, 10 * s));
    painter->drawPolyline(QPolygonF({c + QPointF(-6, 4 * s), c + QPointF(0, 10 * s), c + QPointF(6, 4 * s)}));
    painter->restore();
}

} // namespace kit
