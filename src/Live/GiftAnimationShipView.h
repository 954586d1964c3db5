#pragma once
#include "Live/GiftAnimationView.h"

#include "Live/KXWaterWaveView.h"

// The ship: water rises from the bottom, the ship sails in from the right onto it, rests, then sails out
// down to the left while the water sinks away.
class GiftAnimationShipView : public GiftAnimationView {
    Q_OBJECT
public:
    static constexpr int kShipFrameCount = 10;
    static constexpr double kShipCycleSeconds = 1.5;
    static constexpr double kRiseSeconds = 2.0;
    static constexpr double kArriveSeconds = 1.0;
    static constexpr double kRestSeconds = 2.0;
    static constexpr double kLeaveSeconds = 2.0;
    static constexpr double kWaveSpeed = 6;
    static constexpr double kWaveAmplitude = 9;
    static inline const QString kShipFrameFormat = QStringLiteral("gift_animation_8_ship_%1@2x");
    static inline const QString kRiseKey = QStringLiteral("rise");
    static inline const QString kShowKey = QStringLiteral("show");
    static inline const QString kWaterSound = QStringLiteral("WaterSound.mp3");
    static inline const QString kShipSound = QStringLiteral("ShipSound.mp3");

    explicit GiftAnimationShipView(const QRectF& frame, kit::View* superview = nullptr);

    kit::ImageView* ship() const { return m_ship; }
    KXWaterWaveView* river() const { return m_river; }

    QImage imageFrameName(int index) const override;
    void start() override;
    // Plays a sound of the resources after a delay (on the clock), unless the view is gone by then.
    void playSound(const QString& fileName, double afterSeconds);

private:
    void shipArrives();
    void shipLeaves();
    // Moves a view's centre to `to` in the given time from a delay on, under key.
    static void moveTo(kit::View* view, const QPointF& to, double seconds, double delay, const QString& key,
                       std::function<void()> done = {});

    QPointer<KXWaterWaveView> m_river;
    QPointer<kit::ImageView> m_ship;
};
