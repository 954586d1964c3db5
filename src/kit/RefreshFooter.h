#pragma once
#include "kit/RefreshControl.h"

#include <functional>

namespace kit {

// Load-more control below a scroll view's content (attach with ScrollView::setRefreshFooter). It adds its
// height to the bottom inset while shown (View::setHidden hides it and gives the inset back). When the
// content is taller than the view and is scrolled up until the footer shows, or a short list is dragged up
// and let go, or the footer is tapped, it turns from Idle to Refreshing and runs refreshingBlock.
// endRefreshingWithNoMoreData parks it in NoMoreData until resetNoMoreData.
class RefreshFooter : public RefreshControl {
    Q_OBJECT
public:
    enum class State { Idle, Refreshing, NoMoreData };
    static constexpr qreal kHeight = 44;

    explicit RefreshFooter(std::function<void()> refreshingBlock = {});
    ~RefreshFooter() override;

    std::function<void()> refreshingBlock;
    // Starts refreshing by itself when scrolled to the end.
    bool automaticallyRefresh = true;

    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }
    void beginRefreshing();
    void endRefreshing();
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();

    // Texts per state (the defaults until set).
    QString title(State state) const { return titleFor(int(state)); }
    void setTitle(const QString& title, State state);
    // The text of a state for footers made afterwards ("Tap or pull up to load more", "Loading more...",
    // "No more data" until the application sets its own).
    static void setDefaultTitle(const QString& title, State state);
    void touchesEnded(const Touch& touch) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    friend class ScrollView;
    void attach(ScrollView* scrollView);
    void detach();
    void scrollViewDidScroll();
    void scrollViewDidEndDragging();
    void scrollViewContentSizeDidChange();
    void scrollViewLayoutChanged();
    void setState(State state);
    void applyInset(bool on);

    State m_state = State::Idle;
    qreal m_lastOffsetY = 0;
};

} // namespace kit
