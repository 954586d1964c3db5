#pragma once
#include "kit/RefreshControl.h"

#include <functional>

namespace kit {

// Pull-to-refresh control above a scroll view's content (attach with ScrollView::setRefreshHeader).
// Dragging the content down past the header's height turns Idle into Pulling; letting go while Pulling
// starts Refreshing: the header stays in sight (the top inset grows by its height) and refreshingBlock runs.
// endRefreshing gives the inset back and returns to Idle.
class RefreshHeader : public RefreshControl {
    Q_OBJECT
public:
    enum class State { Idle, Pulling, Refreshing };
    static constexpr qreal kHeight = 54;

    explicit RefreshHeader(std::function<void()> refreshingBlock = {});
    ~RefreshHeader() override;

    std::function<void()> refreshingBlock;

    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }
    // Scrolls the header into sight and refreshes, as if the user had pulled.
    void beginRefreshing();
    void endRefreshing();

    // Texts shown in each state (the defaults until set).
    QString title(State state) const { return titleFor(int(state)); }
    void setTitle(const QString& title, State state);
    // The text of a state for headers made afterwards ("Pull down to refresh", "Release to refresh",
    // "Refreshing..." until the application sets its own).
    static void setDefaultTitle(const QString& title, State state);
    ActivityIndicator* indicator() const { return m_indicator; }

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override { return true; }

private:
    friend class ScrollView;
    void attach(ScrollView* scrollView);
    void detach();
    void scrollViewDidScroll();
    void scrollViewDidEndDragging();
    void scrollViewLayoutChanged();
    void setState(State state);
    void startRefreshing();
    qreal pullThreshold() const;

    State m_state = State::Idle;
};

} // namespace kit
