#pragma once
#include "kit/ImageView.h"
#include "kit/View.h"

#include <QImage>
#include <QPointF>
#include <QPointer>

// A large gift animation: a picture sequence that fades in at startPosition, rests for showingDuration,
// then flies to endPosition while shrinking to half and fades out. At its end it leaves its superview and
// reports finished. Touches pass through it.
class GiftAnimationView : public kit::View {
    Q_OBJECT
    Q_PROPERTY(bool finished READ finished NOTIFY finishedChanged)
public:
    static inline const QString kFrameNameFormat = QStringLiteral("gift_animation_%1_%2@2x");
    // Bytes of decoded animation frames kept for the next animation of the same gift.
    static constexpr qsizetype kFrameCacheBytes = 48 * 1024 * 1024;
    static inline const QString kLoadFailedFormat = QStringLiteral("gift image load failed | fileName: %1");
    static inline const QString kFadeInKey = QStringLiteral("fadeIn");
    static inline const QString kMoveKey = QStringLiteral("move");
    static inline const QString kScaleKey = QStringLiteral("scale");
    static inline const QString kFadeOutKey = QStringLiteral("fadeOut");
    static constexpr double kFadeInSeconds = 2.0;
    static constexpr double kMoveSeconds = 1.0;
    static constexpr double kScaleSeconds = 2.0;
    static constexpr double kFadeOutSeconds = 1.0;

    GiftAnimationView(const QRectF& frame, int frameCount, int animtionType, kit::View* superview = nullptr);

    int frameCount() const { return m_frameCount; }
    int type() const { return m_type; }
    kit::ImageView* animationView() const { return m_animationView; }
    QPointF startPosition;
    QPointF endPosition;
    double showingDuration = 1.0;
    QString soundFileName;
    bool finished() const { return m_finished; }

    // Frame i of the sequence (nothing, with a logged error, when the file is missing).
    virtual QImage imageFrameName(int index) const;
    // Plays the animation. A view with no picture at all has nothing to show and reports finished at once.
    virtual void start();
    void fadeIn();
    void moveAndFadeOut();

Q_SIGNALS:
    void finishedChanged(bool finished);

protected:
    // A view with no pictures of its own (type 0, no rest).
    explicit GiftAnimationView(const QRectF& frame, kit::View* superview);
    void setup();
    void setFinished(bool finished);
    // Leaves the superview and reports finished.
    void finish();
    // A picture of the resources, decoded once and kept in a bounded cache; logs the error when it is
    // missing.
    static QImage loadFrame(const QString& fileName);
    // The pictures format.arg(0) ... format.arg(count - 1) that exist.
    static QList<QImage> loadFrames(const QString& format, int count);
    // An image view playing frames in cycleSeconds per cycle, for ever (nullptr without frames).
    kit::ImageView* makeSequenceView(const QList<QImage>& frames, double cycleSeconds);

private:
    int m_frameCount = 0;
    int m_type = 0;
    QPointer<kit::ImageView> m_animationView;
    bool m_finished = false;
};
