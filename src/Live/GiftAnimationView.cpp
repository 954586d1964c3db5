#include "Live/GiftAnimationView.h"

#include "Utils/KXLogger.h"
#include "Utils/RPSoundPlayer.h"
#include "kit/Animation.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Resources.h"

#include <QCache>

GiftAnimationView::GiftAnimationView(const QRectF& frame, int frameCount, int animtionType, kit::View* superview)
    : kit::View(frame, superview), m_frameCount(frameCount), m_type(animtionType)
{
    setup();
}

GiftAnimationView::GiftAnimationView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    showingDuration = 0;
    setUserInteractionEnabled(false);
}

void GiftAnimationView::setup()
{
    showingDuration = 1.0;
    setUserInteractionEnabled(false);
    m_finished = false;
    m_animationView = makeSequenceView(loadFrames(kFrameNameFormat.arg(m_type), m_frameCount), 1.0);
}

QList<QImage> GiftAnimationView::loadFrames(const QString& format, int count)
{
    QList<QImage> frames;
    for (int i = 0; i < count; ++i) {
        const QImage frame = loadFrame(format.arg(i));
        if (!frame.isNull())
            frames.append(frame);
    }
    return frames;
}

kit::ImageView* GiftAnimationView::makeSequenceView(const QList<QImage>& frames, double cycleSeconds)
{
    if (frames.isEmpty())
        return nullptr;
    auto* view = new kit::ImageView(frames.first(), this);
    view->setAnimationImages(frames);
    view->setAnimationDuration(cycleSeconds);
    view->setAnimationRepeatCount(0);
    return view;
}

QImage GiftAnimationView::loadFrame(const QString& fileName)
{
    // Decoded frames are kept in a bounded cache of their own (they would crowd the pictures of the
    // screens out of the shared one): in a run of gifts the same animation is built again and again, and
    // decoding its frames on each arrival would stall the room's frames. A frame in use stays shared with
    // its view when the cache lets it go. Keyed by the pictures' folder and the name, so that a frame found
    // costs no file lookup and a frame decoded from another folder is never served for this one.
    static QCache<QString, QImage> decoded(kFrameCacheBytes / 1024);
    const QString name = fileName + QStringLiteral(".png");
    const QString key = kit::assetsDir() + QLatin1Char('/') + name;
    if (const QImage* cached = decoded.object(key))
        return *cached;
    const QImage image = kit::ImageCache::imageWithContentsOfNamed(name);
    if (image.isNull()) {
        KXLogger::error(kLoadFailedFormat.arg(fileName));
        return image;
    }
    decoded.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

QImage GiftAnimationView::imageFrameName(int index) const
{
    return loadFrame(kFrameNameFormat.arg(m_type).arg(index));
}

void GiftAnimationView::start()
{
    if (!m_animationView) {
        // Nothing to show: report the end at once, so that whatever waits for it moves on.
        finish();
        return;
    }
    setFinished(false);
    fadeIn();
    if (!soundFileName.isEmpty())
        RPSoundPlayer::playSystemSound(soundFileName);
}

void GiftAnimationView::fadeIn()
{
    setCenter(startPosition);
    m_animationView->setCenter(boundsCenter());
    m_animationView->setAlpha(0);
    m_animationView->startAnimating();
    auto* fade = new kit::BasicAnimation;
    fade->keyPath = QStringLiteral("opacity");
    fade->from = 0.0;
    fade->to = 1.0;
    fade->duration = kFadeInSeconds;
    fade->timing = kit::TimingFunction::Linear;
    const QPointer<GiftAnimationView> self(this);
    fade->completion = [self](bool) {
        if (self)
            self->moveAndFadeOut();
    };
    m_animationView->addAnimation(fade, kFadeInKey);
}

void GiftAnimationView::moveAndFadeOut()
{
    auto* move = new kit::BasicAnimation;
    move->keyPath = QStringLiteral("position");
    move->to = endPosition;
    move->duration = kMoveSeconds;
    move->timing = kit::TimingFunction::Linear;
    move->beginDelay = showingDuration;
    const QPointer<GiftAnimationView> self(this);
    move->completion = [self](bool) {
        if (!self)
            return;
        auto* fade = new kit::BasicAnimation;
        fade->keyPath = QStringLiteral("opacity");
        fade->to = 0.0;
        fade->duration = kFadeOutSeconds;
        fade->timing = kit::TimingFunction::Linear;
        fade->completion = [self](bool) {
            if (self)
                self->finish();
        };
        self->addAnimation(fade, kFadeOutKey);
    };
    addAnimation(move, kMoveKey);
    auto* scale = new kit::BasicAnimation;
    scale->keyPath = QStringLiteral("scaleXY");
    scale->to = QSizeF(0.5, 0.5);
    scale->duration = kScaleSeconds;
    scale->timing = kit::TimingFunction::Linear;
    scale->beginDelay = showingDuration;
    addAnimation(scale, kScaleKey);
}

void GiftAnimationView::setFinished(bool finished)
{
    if (m_finished == finished)
        return;
    m_finished = finished;
    Q_EMIT finishedChanged(finished);
}

void GiftAnimationView::finish()
{
    removeFromSuperview();
    setFinished(true);
}
