#pragma once
#include "kit/RefreshFooter.h"
#include "kit/RefreshHeader.h"
#include "kit/View.h"
#include "kit/WeakDelegate.h"

#include <QObject>
#include <QPointer>

namespace kit {

class PanGestureRecognizer;
class RefreshFooter;
class RefreshHeader;
class ScrollView;
namespace ScrollViewDetail { class Pan; }

// Callbacks of a scroll view; every one is optional. A delegate that is a QObject is dropped when it is
// destroyed; any other delegate must outlive the scroll view or be unset first.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* scrollView) {}
    virtual void scrollViewWillBeginDragging(ScrollView* scrollView) {}
    virtual void scrollViewDidEndDragging(ScrollView* scrollView, bool willDecelerate) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView* scrollView) {}
    virtual void scrollViewDidEndDecelerating(ScrollView* scrollView) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView* scrollView) {}
};

// A view whose bounds origin is the content offset: subviews are placed in content coordinates and the
// visible part is bounds(). A finger drags the content (rubber-banding past the edges when it bounces),
// lets it decelerate after a flick, snaps to pages when paging and springs back from beyond the edges.
// All motion runs on kit::Clock frames.
class ScrollView : public View {
    Q_OBJECT
public:
    explicit ScrollView(const QRectF& frame = QRectF(), View* superview = nullptr);
    ~ScrollView() override;

    ScrollViewDelegate* delegate() const;
    void setDelegate(ScrollViewDelegate* delegate);

    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF& size);
    QPointF contentOffset() const { return bounds().topLeft(); }
    // Without animation the offset is set as given (also beyond the edges); with animation it moves there
    // in 0.3 s and scrollViewDidEndScrollingAnimation follows.
    void setContentOffset(const QPointF& offset, bool animated = false);
    EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets& inset);

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    // Kept for callers; no indicators are drawn.
    bool showsHorizontalScrollIndicator = true;
    bool showsVerticalScrollIndicator = true;
    // Share of the velocity kept per millisecond while decelerating.
    static constexpr qreal kDecelerationNormal = 0.998;
    static constexpr qreal kDecelerationFast = 0.99;
    qreal decelerationRate = kDecelerationNormal;

    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    // Smallest and largest offsets the content rests at (insets included).
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;
    // Scrolls the least distance that shows rect (content coordinates); nothing when it is visible.
    void scrollRectToVisible(const QRectF& rect, bool animated);
    // Ends deceleration, bounce and offset animation where the content stands.
    void stopScrolling();

    PanGestureRecognizer* panGestureRecognizer() const { return m_pan; }

    // Pull-to-refresh and load-more controls; the scroll view owns them (nullptr removes).
    RefreshHeader* refreshHeader() const { return m_refreshHeader; }
    void setRefreshHeader(RefreshHeader* header);
    RefreshFooter* refreshFooter() const { return m_refreshFooter; }
    void setRefreshFooter(RefreshFooter* footer);

    void layoutSubviews() override;

protected:
    // After every change of the offset, before the delegate hears of it.
    virtual void contentOffsetDidChange() {}
    // After the content size changed.
    virtual void contentSizeDidChange() {}
    void boundsSizeChanged(const QSizeF& oldSize) override;

private:
    friend class ScrollViewDetail::Pan;
    enum class Motion { None, Decelerating, Animating };

    void onPan();
    void applyOffset(const QPointF& offset);
    void beginDeceleration(const QPointF& velocity);
    void startMotion(Motion motion);
    bool stepMotion(qint64 nowMs);
    void finishMotion();
    QPointF clampOffset(const QPointF& p) const;
    QPointF rubberBand(const QPointF& proposed) const;
    bool canScrollX() const;
    bool canScrollY() const;
    QPointF pageTarget(const QPointF& velocity) const;
    void notifyScrolled();

    QSizeF m_contentSize;
    EdgeInsets m_contentInset;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_bounces = true;
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_decelerating = false;

    WeakDelegate<ScrollViewDelegate> m_delegate;

    PanGestureRecognizer* m_pan = nullptr;
    QPointF m_dragStartOffset;
    QPointF m_dragBaseTranslation;

    Motion m_motion = Motion::None;
    int m_frameId = 0;
    qint64 m_lastFrameMs = 0;
    QPointF m_velocity;         // points per second (offset direction)
    QPointF m_animFrom, m_animTo;
    qint64 m_animStartMs = 0;
    qreal m_animSeconds = 0;
    bool m_animIsPaging = false; // a paging snap ends like a deceleration

    QPointer<RefreshHeader> m_refreshHeader;
    QPointer<RefreshFooter> m_refreshFooter;
};

} // namespace kit
