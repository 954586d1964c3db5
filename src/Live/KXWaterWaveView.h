#pragma once
#include "kit/CollisionBehavior.h"
#include "kit/DynamicAnimator.h"
#include "kit/GravityBehavior.h"
#include "kit/ImageView.h"
#include "kit/View.h"

#include <QColor>
#include <QPainterPath>
#include <QPointer>

// Water with a running sine wave on top: the surface drifts sideways on every frame, a small boat rides it,
// and a second after the wave begins a fish jumps out, falls back and splashes three drops.
// The surface is one period of a sine across the width, centred at half the view's height.
class KXWaterWaveView : public kit::View {
    Q_OBJECT
public:
    static constexpr int kBoatTag = 100;
    static constexpr int kFishTag = 101;
    static inline const QString kWaveBoundary = QStringLiteral("waveBoundary");
    static inline const QString kFishAnimKey = QStringLiteral("fishAnim");
    static inline const QString kDropAnimKeys[3] = {QStringLiteral("dropAnim"), QStringLiteral("dropAnim2"),
                                                     QStringLiteral("dropAnim3")};
    static constexpr qint64 kFishJumpDelayMs = 1000;
    static QColor waveColor() { return QColor(175, 240, 247); }

    explicit KXWaterWaveView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);
    ~KXWaterWaveView() override;

    double waveSpeed = 0;     // degrees of phase per frame
    double waveAmplitude = 0; // points
    kit::ImageView* fish() const { return m_fish; }

    void wave();
    void stop();
    void fishJump();
    void getCurrentWave();
    QPainterPath getCurrentWavePath() const;

    // The end of the fish's jump or of a drop's flight (by its key).
    void animationDidStop(const QString& key, bool finished);
    // The fish's first touch of the water after a jump hides it and throws the splash drops.
    void collisionBehavior(kit::View* item, const QString& identifier, const QPointF& point);

    bool isWaving() const { return m_waveDisplayLink != 0; }
    double offsetX() const { return m_offsetX; }
    double waterWaveHeight() const { return m_waterWaveHeight; }
    kit::ImageView* boat() const { return m_boat; }
    kit::View* dropView(int i) const { return m_drops[i]; }
    kit::DynamicAnimator* animator() const { return m_animator; }
    kit::GravityBehavior* gravity() const { return m_grav; }
    kit::CollisionBehavior* collision() const { return m_coll; }

protected:
    void draw(QPainter* painter, const QRectF& rect) override;

private:
    // A fresh animator with gravity and collision (this view its delegate) for the given items.
    void makeAnimator(const QList<kit::View*>& items);
    // Moves v along the quadratic curve from -> to (control point c) under key, reporting its end to
    // animationDidStop; turning along the path when asked.
    void flyAlongCurve(kit::View* v, const QPointF& from, const QPointF& control, const QPointF& to,
                       double seconds, bool turns, const QString& key);

    double m_waterWaveHeight = 0;
    double m_waterWaveWidth = 0;
    double m_offsetX = 0;
    int m_waveDisplayLink = 0;
    QPainterPath m_wavePath;
    QPointer<kit::ImageView> m_boat;
    QPointer<kit::ImageView> m_fish;
    QPointer<kit::View> m_drops[3];
    QPointer<kit::DynamicAnimator> m_animator;
    QPointer<kit::GravityBehavior> m_grav;
    QPointer<kit::CollisionBehavior> m_coll;
    bool m_fishFirstColl = false;
};
