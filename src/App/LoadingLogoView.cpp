/*
 * Loads the kFrameCount numbered logo frames from the image cache into one image view, which loops
 * them over kLoopSeconds, centred, from construction on.
 */
#include "App/LoadingLogoView.h"

#include "kit/ImageCache.h"
#include "kit/ImageView.h"

LoadingLogoView::LoadingLogoView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    setup();
}

void LoadingLogoView::setup()
{
    QList<QImage> frames;
    for (int i = 0; i < kFrameCount; ++i)
        frames << kit::ImageCache::imageNamed(QStringLiteral("app_logo_animation_%1.png").arg(i));
    m_logoView = new kit::ImageView(frames.value(0));
    m_logoView->setAnimationImages(frames);
    m_logoView->setAnimationDuration(kLoopSeconds);
    m_logoView->setAnimationRepeatCount(0);
    // The centre comes from the frame given at construction, since setup runs from the
    // constructor.
    m_logoView->setCenter(QPointF(width() / 2, height() / 2));
    addSubview(m_logoView);
    m_logoView->startAnimating();
}
