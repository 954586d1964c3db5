#pragma once
#include "kit/View.h"

#include <QImage>
#include <QList>
#include <QUrl>
#include <functional>

namespace kit {

// Shows a picture placed by its content mode, or a sequence of pictures played on kit::Clock.
// Pictures measure in points: a picture's size is its pixel size divided by its device pixel ratio.
// Image views take no touches unless userInteractionEnabled is set.
class ImageView : public View {
    Q_OBJECT
public:
    explicit ImageView(const QRectF& frame = QRectF(), View* superview = nullptr);
    explicit ImageView(const QImage& image, View* superview = nullptr);
    ~ImageView() override;

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    // The named resource picture (nothing when missing).
    void setImageNamed(const QString& name);
    // How setImageNamedLater keeps its picture.
    enum class Keeping {
        Shared,   // in the image cache, for every view that names it
        ShownOnce // by this view alone, at the screen's pixel ratio (kit::ImageCache::loadNamedOnce)
    };
    // The named picture, for a view whose frame does not follow its picture and which the window's first
    // frame may not show (under the launch picture, a page further on): in a window on the desktop that has
    // not shown its first frame yet it is decoded off the main thread, beside that frame's work, and appears
    // when ready; in a window that is drawn only to pictures, or none, it comes on the next turn of the clock
    // or when the view is drawn, whichever is first. Shared, from memory, or once the key window on the
    // desktop has shown its first frame, it comes at once, as with setImageNamed. Shown once (a picture a
    // view holds for a while, such as a page ahead of the one shown), it is decoded off the main thread also
    // after the first frame, with no more pixels per point than the screen shows, and its memory goes when
    // the view lets it go (setImage). `shown` (optional) runs once the picture is set, unless the view is asked
    // for another picture first.
    void setImageNamedLater(const QString& name, Keeping keeping = Keeping::Shared, std::function<void()> shown = {});
    // True while the picture asked for by setImageNamedLater has not come yet.
    bool isWaitingForPicture() const { return !m_laterName.isEmpty(); }
    QImage highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(const QImage& image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    // Shows placeholder at once, then the picture at url when it has loaded (a failure leaves the
    // placeholder). completed gets the picture, or a null image on failure. A later setImageWithURL or
    // setImageNamed supersedes a load still running.
    void setImageWithURL(const QUrl& url, const QImage& placeholder = QImage(),
                         std::function<void(const QImage&)> completed = {});
    QUrl imageURL() const { return m_url; }

    // Frame-sequence animation: the pictures shown one after another over animationDuration seconds
    // (0: 1/30 s per picture), animationRepeatCount times (0: until stopped); afterwards image() shows again.
    QList<QImage> animationImages() const { return m_animationImages; }
    void setAnimationImages(const QList<QImage>& images);
    qreal animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(qreal seconds) { m_animationDuration = seconds; }
    int animationRepeatCount() const { return m_animationRepeatCount; }
    void setAnimationRepeatCount(int count) { m_animationRepeatCount = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_frameCallback != 0; }
    // The picture drawn now (a frame of the sequence while animating).
    QImage displayedImage() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;

    // Size of a picture in points.
    static QSizeF pointSize(const QImage& image);
    // A stretchable picture: the caps (in points) keep their size, the middle stretches (or repeats, with
    // tile) when drawn larger. The insets travel with the picture.
    static QImage resizableImage(const QImage& image, const EdgeInsets& capInsets, bool tile = false);
    static EdgeInsets capInsets(const QImage& image);
    // Draws a picture into target, honouring the cap insets of a stretchable picture.
    static void drawImage(QPainter* painter, const QRectF& target, const QImage& image);

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override;
    bool clipsContentItself() const override { return true; }

private:
    bool stepAnimation(qint64 nowMs);
    void loadLater(int generation);
    void showLaterNow();
    // Shows the picture asked for by setImageNamedLater, then tells whoever asked.
    void setLaterImage(const QImage& image);

    QImage m_image;
    QImage m_highlightedImage;
    bool m_highlighted = false;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    QUrl m_url;
    int m_loadGeneration = 0;
    int m_loadId = 0;
    // The picture asked for by setImageNamedLater and not shown yet.
    QString m_laterName;
    Keeping m_laterKeeping = Keeping::Shared;
    std::function<void()> m_laterShown;

    QList<QImage> m_animationImages;
    qreal m_animationDuration = 0;
    int m_animationRepeatCount = 0;
    int m_frameCallback = 0;
    qint64 m_animationStart = 0;
    int m_frameIndex = -1;

    // The picture as drawn at the device's pixels when it is scaled, rounded or stretched.
    std::unique_ptr<ContentCache> m_drawn;
};

} // namespace kit
