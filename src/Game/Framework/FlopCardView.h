#pragma once
#include "Game/Framework/CardView.h"
#include "kit/GestureRecognizer.h"
#include "kit/PageCurlView.h"

#include <QPointer>
#include <functional>

// A card revealed by a fade of its back (a flop) or by peeling the back away like a sheet of paper (a curl)
// in up to three steps; step 3 opens the card.
class FlopCardView : public CardView {
    Q_OBJECT
public:
    static inline const QString kFlopAnimation = QStringLiteral("flop");
    static inline const QString kShowAnimation = QStringLiteral("show");
    static inline const QString kNextPageImage = QStringLiteral("game_card_big_bg.png");
    static constexpr qreal kStepRadius = 20;
    static constexpr qreal kCornerRadius = 4;
    static constexpr int kOpenLevel = 3;

    FlopCardView();
    ~FlopCardView() override;

    bool isOpen() const { return m_open; }
    bool isCurl() const { return m_isCurl; }
    qint64 curlLevel() const { return m_curlLevel; }
    double curlAngle() const { return m_curlAngle; }
    double curlRadius() const { return m_curlRadius; }
    bool needBlurOnBack = true;
    bool needVerticalFlipOnBack = false;
    kit::PageCurlView* curlView() const { return m_curlView; }

    // Reveals a closed card or closes an open one by fading the back (at once for 0).
    void flop();
    void flop(double duration);
    // Curls the back to a step (1 to 3; 0 lays the page flat) around a horizontal, tight cylinder.
    void curlUp(qint64 level, std::function<void(CardView*)> completion = {});
    // The same with a slanted, wide cylinder through the card's left edge.
    void curlUpFromLeftCorner(qint64 level, std::function<void(CardView*)> completion = {});
    // The step behind both: the cylinder moves to position (page coordinates of the curl view: origin at the
    // lower left, y up) in duration seconds. Refused (no completion) above 3, below 0 or on an open card.
    void curl(qint64 level, const QPointF& CylinderPosition, double duration,
              std::function<void(CardView*)> completion);
    // The page flat again with curlAngle and curlRadius, at once.
    void resetCurlView();

    // Swipes up and down drive the curl one step at a time, as far as the closures allow.
    bool swpieControl() const { return m_swpieControl; }
    void setSwpieControl(bool on);
    std::function<bool(CardView*)> swipeUpBlock;
    std::function<bool(CardView*)> swipeDownBlock;
    kit::SwipeGestureRecognizer* swpieDown() const { return m_swpieDown; }
    kit::SwipeGestureRecognizer* swipeUp() const { return m_swipeUp; }
    void handleSwipeDown(kit::GestureRecognizer* recognizer);
    void handleSwipeUp(kit::GestureRecognizer* recognizer);

    // The factors of the card height at which each step puts the cylinder.
    static double curlUpFactor(qint64 level);
    static double curlUpFromLeftCornerFactor(qint64 level);

protected:
    // Sets the cylinder angle and radius that a reset returns to, then runs a step to (x, factor x height).
    void curlStyle(double angle, double radius, qreal x, double factor, qint64 level,
                   std::function<void(CardView*)> completion);

private:
    bool m_open = false;
    bool m_isCurl = false;
    qint64 m_curlLevel = 0;
    double m_curlAngle = 0;
    double m_curlRadius = 0;
    bool m_swpieControl = false;
    QPointer<kit::PageCurlView> m_curlView;
    QPointer<kit::SwipeGestureRecognizer> m_swpieDown;
    QPointer<kit::SwipeGestureRecognizer> m_swipeUp;
};
