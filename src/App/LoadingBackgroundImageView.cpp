/*
 * Loads a web picture, builds blurred copies of it, then sharpens it step by step on a repeating
 * timer. imageView() chains the stages: the download callback sets the base image and frame
 * settings, generateBlurredFrames fills the frame list, and blurOutAutomatic starts the timer that
 * calls blurOutOneFrame until the stop index is passed.
 */
#include "App/LoadingBackgroundImageView.h"

#include "kit/Timer.h"

#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace LoadingBackgroundImageViewDetail {

// A soft blur: the picture shrunk by (1 + amount x 24) and drawn back at full size, both smoothly.
QImage blurred(const QImage& image, qreal amount)
{
    if (image.isNull() || amount <= 0)
        return image;
    const qreal factor = 1 + amount * 24;
    // With amount 0.5 the factor is 13, so a 1300 by 650 picture shrinks to 100 by 50 before
    // scaling back up. Each side stays at least 1 pixel.
    const QSize small(std::max(1, qRound(image.width() / factor)), std::max(1, qRound(image.height() / factor)));
    QImage result = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

} // namespace LoadingBackgroundImageViewDetail

LoadingBackgroundImageView::LoadingBackgroundImageView(const QRectF& frame, kit::View* superview)
    : kit::ImageView(frame, superview)
{
}

LoadingBackgroundImageView::~LoadingBackgroundImageView() = default;

LoadingBackgroundImageView* LoadingBackgroundImageView::imageView(const QUrl& url, double loadingTime)
{
    auto* view = new LoadingBackgroundImageView;
    QPointer<LoadingBackgroundImageView> self(view);
    view->setImageWithURL(url, QImage(), [self, loadingTime](const QImage& image) {
        if (!self || image.isNull())
            return;
        self->setContentMode(kit::ContentMode::ScaleAspectFill);
        self->setBaseImage(image);
        // Two frames with blur 0.25 and 0.5. Starting at index 1 with percentage 0.8, the stop
        // index is int(2 x 0.2) = 0: the first tick shows frame 0, and the second reaches -1,
        // shows the base image and stops.
        self->framesCount = 2;
        self->blurAmount = 0.5;
        self->generateBlurredFrames([self, loadingTime] {
            if (!self || self->m_frames.isEmpty())
                return;
            self->setImage(self->m_frames.last());
            self->currentIndex = self->m_frames.size() - 1;
            // Each frame lasts loadingTime / 15 seconds.
            self->blurOutAutomatic(loadingTime / 15, 0.8, {});
        });
    });
    return view;
}

void LoadingBackgroundImageView::generateBlurredFrames(const std::function<void()>& done)
{
    m_frames.clear();
    // Frame i gets blur blurAmount x i / framesCount, so the last frame carries the full
    // blurAmount. A framesCount of 0 or less leaves the list empty.
    for (int i = 1; i <= framesCount; ++i)
        m_frames << LoadingBackgroundImageViewDetail::blurred(m_baseImage, blurAmount * i / framesCount);
    if (done)
        done();
}

void LoadingBackgroundImageView::blurOutAutomatic(double interval, double percentageValue,
                                                  std::function<void()> completeBlock)
{
    if (m_timer)
        m_timer->stop();
    percentage = percentageValue;
    complete = std::move(completeBlock);
    if (!m_timer)
        m_timer = new kit::Timer(this);
    QPointer<LoadingBackgroundImageView> self(this);
    // Intervals under a millisecond are raised to 1 ms.
    m_timer->setInterval(std::max<qint64>(1, qRound64(interval * 1000)));
    m_timer->setRepeats(true);
    m_timer->setCallback([self] {
        if (self)
            self->blurOutOneFrame();
    });
    m_timer->start();
}

void LoadingBackgroundImageView::blurOutOneFrame()
{
    --currentIndex;
    // A percentage above 1 is capped at 1, which gives a stop index of 0. Each tick shows one
    // frame until the index drops below the stop index.
    const qint64 stopIndex = qint64(framesCount * (1 - std::min(percentage, 1.0)));
    if (currentIndex >= stopIndex) {
        setImage(m_frames.value(int(currentIndex)));
        return;
    }
    // The base image appears only once every frame has been passed. Otherwise the last frame shown
    // stays in place.
    if (currentIndex < 0)
        setImage(m_baseImage);
    if (m_timer)
        m_timer->stop();
    if (complete)
        complete();
}
