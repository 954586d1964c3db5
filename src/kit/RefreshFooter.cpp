/*
 * The load-more footer, driven by ScrollView through its private hooks for attach, detach,
 * scrolling, drag end, content-size change and layout. It sits at the bottom edge of the content
 * and records in m_insetAdded how much of the scroll view's bottom inset it added, so applyInset
 * gives or takes back only its own share. m_lastOffsetY is kept on every scroll to tell upward
 * from downward movement. Every state change goes through setState, which updates the label and
 * the indicator.
 */
#include "kit/RefreshFooter.h"

#include "kit/ActivityIndicator.h"
#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/ScrollView.h"

namespace kit {

RefreshFooter::RefreshFooter(std::function<void()> block)
    : RefreshControl(QRectF(0, 0, 320, kHeight), defaultTitles(Kind::Footer), 20),
      refreshingBlock(std::move(block))
{
    // Shows the Idle title and stops the indicator from the start.
    setState(State::Idle);
}

void RefreshFooter::setDefaultTitle(const QString& title, State state)
{
    // Writes the shared list; footers already made keep the titles they copied into their own
    // table.
    defaultTitles(Kind::Footer)[int(state)] = title;
}

RefreshFooter::~RefreshFooter() = default;

void RefreshFooter::setTitle(const QString& title, State state)
{
    setTitleFor(int(state), title, int(m_state));
}

void RefreshFooter::attach(ScrollView* scrollView)
{
    m_scroll = scrollView;
    // Seeds the last offset so the first scroll compares against where the view really is, not
    // against zero.
    m_lastOffsetY = scrollView->contentOffset().y();
    // A footer attached while hidden adds no inset.
    applyInset(!isHidden());
    scrollViewLayoutChanged();
}

void RefreshFooter::detach()
{
    applyInset(false);
    m_scroll = nullptr;
    // Only a running refresh is reset; NoMoreData survives a detach.
    if (m_state == State::Refreshing)
        setState(State::Idle);
}

void RefreshFooter::applyInset(bool on)
{
    if (!m_scroll)
        return;
    // Example: shown after being hidden, want 44 and m_insetAdded 0 add 44 to the bottom inset;
    // hiding again subtracts 44; repeated calls in the same state change nothing.
    const qreal want = on ? kHeight : 0;
    if (want == m_insetAdded)
        return;
    EdgeInsets in = m_scroll->contentInset();
    in.bottom += want - m_insetAdded;
    m_insetAdded = want;
    m_scroll->setContentInset(in);
}

QVariant RefreshFooter::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Keeps the bottom inset in step with visibility whenever the footer is shown or hidden.
    if (change == ItemVisibleHasChanged)
        applyInset(!isHidden());
    return View::itemChange(change, value);
}

void RefreshFooter::scrollViewLayoutChanged()
{
    if (m_scroll)
        setFrame(QRectF(0, m_scroll->contentSize().height(), m_scroll->width(), kHeight));
}

void RefreshFooter::scrollViewContentSizeDidChange()
{
    scrollViewLayoutChanged();
}

void RefreshFooter::setState(State state)
{
    m_state = state;
    showState(int(state), state == State::Refreshing);
}

void RefreshFooter::scrollViewDidScroll()
{
    if (!m_scroll)
        return;
    const qreal y = m_scroll->contentOffset().y();
    // A growing offset means the content is moving up, toward the footer.
    const bool upwards = y > m_lastOffsetY;
    m_lastOffsetY = y;
    // The direction is recorded before this early return, so it stays current even while the
    // footer is refreshing, finished or hidden.
    if (!automaticallyRefresh || isHidden() || m_state != State::Idle || !upwards)
        return;
    const EdgeInsets in = m_scroll->contentInset();
    const qreal contentHeight = m_scroll->contentSize().height();
    // Example: top inset 0, content 400, view 600; the content does not fill the view, so
    // scrolling alone never starts a load.
    if (in.top + contentHeight <= m_scroll->height())
        return; // a short list loads more only when dragged up and let go
    // The whole footer is in sight.
    if (y >= contentHeight + in.bottom - m_scroll->height())
        beginRefreshing();
}

void RefreshFooter::scrollViewDidEndDragging()
{
    if (!m_scroll || !automaticallyRefresh || isHidden() || m_state != State::Idle)
        return;
    const EdgeInsets in = m_scroll->contentInset();
    // A short list loads when released while pulled above its resting top, that is with an offset
    // greater than minus the top inset.
    if (in.top + m_scroll->contentSize().height() <= m_scroll->height() && m_scroll->contentOffset().y() > -in.top)
        beginRefreshing();
}

void RefreshFooter::touchesEnded(const Touch& touch)
{
    // Only a tap that ends inside the footer's own bounds counts.
    if (m_state == State::Idle && !isHidden() && pointInside(touch.locationInView(this)))
        beginRefreshing();
}

void RefreshFooter::beginRefreshing()
{
    // NoMoreData and Refreshing both block a start, so a finished list stays quiet until
    // resetNoMoreData.
    if (m_state != State::Idle)
        return;
    setState(State::Refreshing);
    // The state is already Refreshing when the block runs, so the block can call endRefreshing
    // directly.
    if (refreshingBlock)
        refreshingBlock();
}

void RefreshFooter::endRefreshing()
{
    if (m_state == State::Refreshing)
        setState(State::Idle);
}

void RefreshFooter::endRefreshingWithNoMoreData()
{
    // Applies from any state, including Idle.
    setState(State::NoMoreData);
}

void RefreshFooter::resetNoMoreData()
{
    if (m_state == State::NoMoreData)
        setState(State::Idle);
}

} // namespace kit
