#pragma once
#include "kit/ImageView.h"
#include "kit/Timer.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <functional>

// A web picture that clears from blurred to sharp: it keeps the picture as its base image and a list of
// progressively blurred frames of it (framesCount frames, the last the most blurred, up to blurAmount),
// then steps back through them on a timer.
class LoadingBackgroundImageView : public kit::ImageView {
    Q_OBJECT
public:
    explicit LoadingBackgroundImageView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);
    ~LoadingBackgroundImageView() override;

    // A new view that loads the picture (no placeholder) and, once it is there, clears over about
    // loadingTime seconds from its most blurred frame through 80 % of the frames.
    static LoadingBackgroundImageView* imageView(const QUrl& url, double loadingTime);

    int framesCount = 2;
    qreal blurAmount = 0.5;
    QImage baseImage() const { return m_baseImage; }
    void setBaseImage(const QImage& image) { m_baseImage = image; }
    // Makes the blurred frames of the base image, then runs done.
    void generateBlurredFrames(const std::function<void()>& done = {});
    QList<QImage> blurredFrames() const { return m_frames; }

    qint64 currentIndex = 0;
    kit::Timer* timer() const { return m_timer; }
    std::function<void()> complete;
    double percentage = 0;

    // Stops a running timer, keeps percentage and closure and steps one frame every interval seconds.
    void blurOutAutomatic(double interval, double percentage, std::function<void()> complete);
    // One step towards the sharp picture; past the stop frame it stops and runs complete.
    void blurOutOneFrame();

private:
    QImage m_baseImage;
    QList<QImage> m_frames;
    QPointer<kit::Timer> m_timer;
};
