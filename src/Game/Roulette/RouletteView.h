#pragma once
#include "App/KXMainButton.h"
#include "App/Views/KXCircleView.h"
#include "kit/ImageView.h"
#include "kit/Observable.h"
#include "kit/Timer.h"
#include "kit/View.h"

#include <QList>
#include <QPointer>
#include <QVariantList>
#include <functional>

class RouletteViewCell;

// The roulette wheel: a disc of vegetable segments under a fixed pointer, with the ball in the middle that
// the anchor holds to charge a spin strength (level 1 to 5) and releases to spin. The disc turns at the
// level's speed and comes to rest with a given segment under the pointer: it brakes over one more full turn
// and settles with a spring. The segment to stop at comes from outside; the wheel decides nothing.
//
// Angles are radians, positive clockwise; segment i of n sits i * 2pi / n clockwise from the top, where
// the pointer is. A wheel without segments neither spins nor stops. Everything runs on kit::Clock.
class RouletteView : public kit::View {
    Q_OBJECT
public:
    static constexpr qreal kBallSize = 126;
    static constexpr qreal kRingSize = 132;
    static constexpr qreal kCellDistance = 101;
    static constexpr qint64 kChargeTickMs = 100;
    static constexpr double kRollSeconds = 6.5;
    static inline const QString kRollBackAnimation = QStringLiteral("roll_back");
    static inline const QString kRollInfiniteAnimation = QStringLiteral("roll_infinite");
    static inline const QString kBrakeAnimation = QStringLiteral("roll_brake");
    static inline const QString kSettleAnimation = QStringLiteral("roll_settle");
    static inline const QString kStateAnimation = QStringLiteral("state");
    static inline const QString kOpenImage = QStringLiteral("roulette_state_open_lottery.png");
    static inline const QString kOpeningImage = QStringLiteral("roulette_state_openning_lottery.png");
    static inline const QString kSpinSound = QStringLiteral("SpinSound.mp3");

    RouletteView(const QRectF& frame, const QVariantList& payoutList);
    ~RouletteView() override;

    const QVariantList& payoutList() const { return m_payoutList; }
    kit::View* contentView() const { return m_contentView; }
    const QList<RouletteViewCell*>& cells() const { return m_cells; }
    KXCircleView* progressView() const { return m_progressView; }
    KXMainButton* btnBall() const { return m_btnBall; }
    kit::ImageView* stateImageView() const { return m_stateImageView; }
    kit::Timer* timer() const { return m_timer; }

    int state() const { return m_state; }
    // 0 hides the badge, 1 (ready) and 2 (spinning) show theirs, pulsing; other values change nothing else.
    void setState(int state);
    // Charge level 0 to 5; observers hear every set.
    kit::Observable<int> level;
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // While set, a release of the ball is ignored.
    bool timeout() const { return m_timeout; }
    void setTimeout(bool timeout) { m_timeout = timeout; }
    // Called with the level when the anchor releases the ball.
    std::function<void(int level)> roulletteDidTouchComplete;

    int selectedIndex() const { return m_selectedIndex; }
    double currentVelocity() const { return m_currentVelocity; }
    bool stopping() const { return m_stopping; }
    double stopAcceleration() const { return m_stopAcceleration; }
    double stopRadian() const { return m_stopRadian; }
    // The disc's angle, in (-pi, pi].
    double discAngle() const;
    // Charge ticks so far (each 0.05 of the ring).
    int chargeTicks() const { return m_ticks; }

    // Spins at the level's speed and stops at the segment; completion gets the wheel once it rests.
    void roll(int index, int level, std::function<void(RouletteView*)> completion);
    // Asks to stop at the segment: braking starts at the next full turn. Replaces a pending completion.
    void stop(int index, std::function<void(RouletteView*)> completion = {});
    // Turns at the level's speed without end.
    void rollInfinite(int level);
    // Radians per second of a level: one turn in 0.96, 0.88, 0.80, 0.76, 0.72 s for levels 1 to 5, 1 s else.
    static double rollVelocityByLevel(int level);
    // Seconds of one turn at the level.
    static double turnSecondsByLevel(int level);
    // The segment's angle; an index of n or more is taken back by n once, then held inside the list.
    double radianByIndex(int index) const;
    // The ring fills up to the level (at most 5).
    void updateProgerssBarLevel(int level);
    // Idle: badge hidden, not enabled, no timeout, level 0, ring empty, disc animations removed (the disc
    // keeps its angle).
    void reset();
    void startTimer();
    void stopTimer();
    void increaseProgressBar();
    void playStateAnimation();

private:
    void setup();
    void ballTouchDown();
    void ballTouchUpInside();
    void startTurn();
    void brake();
    void settle();
    void setStopTarget(int index, double velocity);
    void setDiscAngle(double radians);
    void applyCharge();
    // While the disc turns it is drawn as one picture of itself (dividers, logos and ring together).
    void showDiscPicture(bool on);

    QVariantList m_payoutList;
    QPointer<kit::View> m_contentView;
    QPointer<kit::ImageView> m_backgroundImageView;
    QPointer<kit::ImageView> m_discPicture;
    QList<RouletteViewCell*> m_cells;
    QPointer<KXCircleView> m_progressView;
    QPointer<KXMainButton> m_btnBall;
    QPointer<kit::ImageView> m_pointer;
    QPointer<kit::ImageView> m_stateImageView;
    QPointer<kit::Timer> m_timer;
    int m_state = 0;
    bool m_enabled = true;
    bool m_timeout = false;
    int m_ticks = 0;
    int m_selectedIndex = 0;
    double m_currentVelocity = 0;
    bool m_stopping = false;
    double m_stopAcceleration = 0;
    double m_stopRadian = 0;
    std::function<void(RouletteView*)> m_stopCompletion;
    int m_rollCall = 0;
};
