#pragma once
#include "kit/View.h"

#include <QPointer>
#include <QString>
#include <functional>

namespace kit {
class ScrollView;
}

// Bouncing-ball pull-to-refresh around a scroll view. The wrapper lies behind the scroll view with the
// same frame; pulling the content down uncovers a ball that grows with the pull. Letting go past
// kPullDistance starts the loading animation: the content rests kPullDistance lower, the ball bounces in
// the gap, and pushToRefreshBlock runs. stopLoadingAnimation() gives the space back.
class PushToBounceWrapper : public kit::View {
    Q_OBJECT
public:
    static constexpr qreal kPullDistance = 60;
    static constexpr qreal kBallSize = 16;
    static constexpr double kBounceSeconds = 0.35;
    static inline const QString kBounceAnimation = QStringLiteral("bounceAnimation");

    explicit PushToBounceWrapper(kit::ScrollView* scrollView);
    ~PushToBounceWrapper() override;

    kit::ScrollView* scrollView() const { return m_scrollView; }
    // Runs when a pull (or startLoadingAnimation) starts loading.
    std::function<void()> pushToRefreshBlock;

    bool isLoading() const { return m_loading; }
    // Starts loading as if the user had pulled far enough; nothing while loading.
    void startLoadingAnimation();
    // Ends the loading animation; nothing when not loading.
    void stopLoadingAnimation();

    kit::View* ball() const { return m_ball; }

    void layoutSubviews() override;

private:
    void scrollViewPanned();
    qreal pulledDistance() const;
    void placeBall(qreal pulled);

    QPointer<kit::ScrollView> m_scrollView;
    kit::View* m_ball = nullptr;
    bool m_loading = false;
    bool m_pulledFarEnough = false;
};
