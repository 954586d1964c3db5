/*
 * Shows one picture in a view by content mode, or a highlighted picture, or a timed sequence of
 * frames, and fetches pictures by name or address through ImageCache. Each request bumps
 * m_loadGeneration and its completion checks that number, so only the newest request may set the
 * picture; a pending address load's id is cancelled when replaced or when the view goes. A picture
 * made stretchable by resizableImage carries its cap insets in an image text entry that drawImage
 * reads to draw nine pieces. draw copies device pixels straight when it can, else draws once into
 * a ContentCache keyed by picture, place, corner radius and clip.
 */
#include "kit/ImageView.h"

#include "kit/Clock.h"
#include "kit/ContentCache.h"
#include "kit/ImageCache.h"
#include "kit/Window.h"

#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <utility>
#include <cmath>

namespace kit {

namespace ImageViewDetail {
// Text entry holding "top,left,bottom,right,tile", written by resizableImage and parsed by
// capInsets and drawImage.
const char* const kCapsKey = "kit.capInsets";

// Draws source piece src of img into dst, stretched or repeated.
void drawPiece(QPainter* p, const QRectF& dst, const QImage& img, const QRectF& src, bool tile, qreal dpr)
{
    if (dst.width() <= 0 || dst.height() <= 0 || src.width() <= 0 || src.height() <= 0)
        return;
    if (!tile) {
        p->drawImage(dst, img, src);
        return;
    }
    // A tiled piece becomes a brush: the transform shrinks it by dpr so one pixel covers 1/dpr
    // points, then moves its origin to dst's corner so repeats start at the piece's edge.
    const QImage piece = img.copy(src.toAlignedRect());
    QBrush brush(piece);
    QTransform t = QTransform::fromScale(1 / dpr, 1 / dpr) * QTransform::fromTranslate(dst.x(), dst.y());
    brush.setTransform(t);
    p->fillRect(dst, brush);
}
// Draws a picture that lands one pixel per device pixel (no rotation, no stretch) at whole device pixels, which
// the raster engine copies straight through instead of resampling; true when it did. The picture moves by
// less than half a device pixel.
bool drawPixelAligned(QPainter* p, const QRectF& target, const QImage& img)
{
    const QTransform device = p->deviceTransform();
    // Only translation and scale pass; rotation, shear or projection is drawn the ordinary way.
    if (device.type() > QTransform::TxScale)
        return false;
    const QRectF placed = device.mapRect(target);
    // A 100-point target under a scale of 2 maps to 200 device pixels and matches a 200-pixel
    // picture; a difference above 0.01 means resampling.
    if (std::abs(placed.width() - img.width()) > 0.01 || std::abs(placed.height() - img.height()) > 0.01)
        return false;
    return drawDevicePixels(p, QPointF(std::round(placed.x()), std::round(placed.y())), img);
}

// Fills the rounded shape with the picture placed at target.
void fillRounded(QPainter* painter, QPainterPath path, const QRectF& rect, const QRectF& target, const QImage& img)
{
    // When the picture does not cover the rect (aspect fit), the path is cut to the picture so the
    // texture does not repeat beside it.
    if (!target.contains(rect)) {
        QPainterPath t;
        t.addRect(target);
        path = path.intersected(t);
    }
    // The brush maps the picture's pixels onto the target itself: a texture that carries a device pixel
    // ratio would be shrunk by it once more (and tile).
    QImage pixels = img;
    pixels.setDevicePixelRatio(1);
    QBrush brush(pixels);
    // Scales pixels to the target: a 200-pixel-wide picture in a 100-point-wide target scales by
    // 0.5, then moves to the target's corner.
    brush.setTransform(QTransform::fromScale(target.width() / img.width(), target.height() / img.height())
                       * QTransform::fromTranslate(target.x(), target.y()));
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawPath(path);
}
} // namespace ImageViewDetail

ImageView::ImageView(const QRectF& frame, View* superview) : View(frame, superview)
{
    // Image views start without touches; a caller turns them on where taps are wanted.
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const QImage& image, View* superview) : View(QRectF(QPointF(0, 0), pointSize(image)), superview)
{
    setUserInteractionEnabled(false);
    m_image = image;
}

// Stops the clock calling this view and drops its pending address load.
ImageView::~ImageView()
{
    if (m_frameCallback)
        Clock::shared().removeFrameCallback(m_frameCallback);
    if (m_loadId)
        ImageCache::shared().cancel(m_loadId);
}

QSizeF ImageView::pointSize(const QImage& image)
{
    if (image.isNull())
        return {0, 0};
    // The pixel size divided by the device pixel ratio: 200x100 at ratio 2 is 100x50 points.
    return image.deviceIndependentSize();
}

void ImageView::setImage(const QImage& image)
{
    // Clearing the pending name makes any deferred named load drop its result, since its checks
    // need the name.
    m_laterName.clear();
    m_laterShown = nullptr;
    // Copies of one picture share a cache key, so setting the same picture again redraws nothing.
    if (image.cacheKey() == m_image.cacheKey() && image.isNull() == m_image.isNull())
        return;
    m_image = image;
    // Nothing to draw: the drawing kept of the last picture goes with it.
    if (image.isNull() && m_animationImages.isEmpty())
        m_drawn.reset();
    setNeedsDisplay();
}

void ImageView::setImageNamed(const QString& name)
{
    // The new generation makes pending loads ignore their results.
    ++m_loadGeneration;
    m_url.clear();
    setImage(ImageCache::imageNamed(name));
}

void ImageView::setImageNamedLater(const QString& name, Keeping keeping, std::function<void()> shown)
{
    const int generation = ++m_loadGeneration;
    if (m_loadId) {
        ImageCache::shared().cancel(m_loadId);
        m_loadId = 0;
    }
    m_url.clear();
    m_laterShown = nullptr;
    // Shared pictures are read at once when the key window's graphics view has shown its first
    // frame.
    if (keeping == Keeping::Shared) {
        // Past the first frame of the window on the desktop there is nothing to wait for.
        if (const Window* key = Window::keyWindow(); key && key->graphicsView() && !key->awaitsFirstFrame()) {
            setImage(ImageCache::imageNamed(name));
            if (shown)
                shown();
            return;
        }
        // Before that only a picture already in memory shows now; an empty name shows nothing and
        // calls shown at once.
        const QImage cached = ImageCache::cachedImageNamed(name);
        setImage(cached);
        if (!cached.isNull() || name.isEmpty()) {
            if (shown)
                shown();
            return;
        }
    } else {
        // A picture shown once clears the view until it arrives.
        setImage(QImage());
        if (name.isEmpty()) {
            if (shown)
                shown();
            return;
        }
    }
    // The stored name marks the load as pending; draw and setImage both read it.
    m_laterName = name;
    m_laterKeeping = keeping;
    m_laterShown = std::move(shown);
    // The view is placed in its window by then.
    QPointer<ImageView> self(this);
    // A newer request or setImage in between changes the generation or clears the name, so this
    // step does nothing.
    Clock::shared().afterDelay(this, 0, [self, generation] {
        if (self && self->m_loadGeneration == generation && !self->m_laterName.isEmpty())
            self->loadLater(generation);
    });
}

void ImageView::loadLater(int generation)
{
    Window* shownIn = window();
    // With no graphics view to show a first frame, nothing is gained by waiting and the picture is
    // read now.
    if (!shownIn || !shownIn->graphicsView()) {
        showLaterNow();
        return;
    }
    // Decoded off the main thread from now on, beside the first frame's own work rather than after it: the
    // screen beneath the launch picture is whole as soon as that picture has shown.
    QPointer<ImageView> self(this);
    const auto show = [self, generation](const QImage& img) {
        if (self && self->m_loadGeneration == generation && !self->m_laterName.isEmpty())
            self->setLaterImage(img);
    };
    // loadNamedOnce keeps nothing and scales to the screen's ratio; loadNamed may call show before
    // it returns.
    if (m_laterKeeping == Keeping::ShownOnce)
        ImageCache::shared().loadNamedOnce(m_laterName, Window::shownPixelRatio(), this, show);
    else
        ImageCache::shared().loadNamed(m_laterName, this, show);
}

void ImageView::showLaterNow()
{
    const QString name = m_laterName;
    // Matches what the deferred path gives: a shown-once picture read from its file at the
    // screen's ratio, a shared one from the memory cache.
    setLaterImage(m_laterKeeping == Keeping::ShownOnce
                      ? ImageCache::atPixelRatio(ImageCache::imageWithContentsOfNamed(name), Window::shownPixelRatio())
                      : ImageCache::imageNamed(name));
}

void ImageView::setLaterImage(const QImage& image)
{
    // Taken out first because setImage clears m_laterShown; the callback then runs once, after the
    // picture is set.
    const std::function<void()> shown = std::exchange(m_laterShown, nullptr);
    setImage(image);
    if (shown)
        shown();
}

void ImageView::setHighlightedImage(const QImage& image)
{
    m_highlightedImage = image;
    // Only a highlighted view shows this picture, so only then is a redraw needed.
    if (m_highlighted)
        setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode)
{
    if (mode == m_contentMode)
        return;
    m_contentMode = mode;
    setNeedsDisplay();
}

void ImageView::setImageWithURL(const QUrl& url, const QImage& placeholder,
                                std::function<void(const QImage&)> completed)
{
    const int generation = ++m_loadGeneration;
    if (m_loadId) {
        ImageCache::shared().cancel(m_loadId);
        m_loadId = 0;
    }
    m_url = url;
    setImage(placeholder);
    QPointer<ImageView> self(this);
    // An answer from memory runs this before load returns, while m_loadId is still 0.
    const int id = ImageCache::shared().load(url, this, [self, generation, completed](const QImage& img) {
        if (!self || self->m_loadGeneration != generation)
            return;
        self->m_loadId = 0;
        // A failed load keeps the placeholder but still tells completed, with the null image.
        if (!img.isNull())
            self->setImage(img);
        if (completed)
            completed(img);
    });
    // When memory answered, the completion has run and there is nothing to cancel, so no id is
    // kept; a completion that started a newer request changed the generation, so this id is not
    // kept either.
    if (m_loadGeneration == generation && !ImageCache::shared().cachedImage(url).isNull())
        return; // answered from memory already
    if (m_loadGeneration == generation)
        m_loadId = id;
}

void ImageView::setAnimationImages(const QList<QImage>& images)
{
    m_animationImages = images;
    // An empty list stops the animation; a running one shows the new frames from its next step.
    if (images.isEmpty())
        stopAnimating();
    else if (isAnimating())
        update();
}

void ImageView::startAnimating()
{
    if (m_animationImages.isEmpty() || isAnimating())
        return;
    m_animationStart = Clock::shared().now();
    m_frameIndex = 0;
    // The clock calls stepAnimation each frame until it returns false.
    m_frameCallback = Clock::shared().addFrameCallback(this, [this](qint64 now) { return stepAnimation(now); });
    setNeedsDisplay();
}

void ImageView::stopAnimating()
{
    if (!m_frameCallback)
        return;
    Clock::shared().removeFrameCallback(m_frameCallback);
    m_frameCallback = 0;
    // Index -1 makes displayedImage fall back to the still picture.
    m_frameIndex = -1;
    setNeedsDisplay();
}

bool ImageView::stepAnimation(qint64 now)
{
    const int n = int(m_animationImages.size());
    if (n == 0) {
        m_frameCallback = 0;
        m_frameIndex = -1;
        setNeedsDisplay();
        return false;
    }
    // Defaults to 30 frames per second: 12 frames last 0.4 s.
    const qreal duration = m_animationDuration > 0 ? m_animationDuration : n / 30.0;
    const qreal elapsed = (now - m_animationStart) / 1000.0;
    // A repeat count of 0 or below repeats forever; with 2 repeats of 0.4 s the animation ends at
    // 0.8 s, the id cleared here and false returned to the clock.
    if (m_animationRepeatCount > 0 && elapsed >= duration * m_animationRepeatCount) {
        m_frameCallback = 0;
        m_frameIndex = -1;
        setNeedsDisplay();
        return false;
    }
    // At 0.25 s of a 0.4 s, 12-frame loop: floor(0.25 / 0.4 * 12) = 7; later loops wrap by the
    // modulo.
    const int index = int(std::floor(elapsed / duration * n)) % n;
    if (index != m_frameIndex) {
        m_frameIndex = index;
        setNeedsDisplay();
    }
    return true;
}

QImage ImageView::displayedImage() const
{
    // An animation frame wins over the highlighted picture, which wins over the plain one.
    if (m_frameCallback && m_frameIndex >= 0 && m_frameIndex < m_animationImages.size())
        return m_animationImages[m_frameIndex];
    if (m_highlighted && !m_highlightedImage.isNull())
        return m_highlightedImage;
    return m_image;
}

bool ImageView::hasContent() const
{
    return !displayedImage().isNull();
}

QSizeF ImageView::sizeThatFits(const QSizeF&) const
{
    return pointSize(m_image);
}

QImage ImageView::resizableImage(const QImage& image, const EdgeInsets& caps, bool tile)
{
    QImage img = image;
    // The caps ride on the image's own text, so they stay with copies of it.
    img.setText(QString::fromLatin1(ImageViewDetail::kCapsKey),
                QStringLiteral("%1,%2,%3,%4,%5").arg(caps.top).arg(caps.left).arg(caps.bottom).arg(caps.right).arg(tile ? 1 : 0));
    return img;
}

EdgeInsets ImageView::capInsets(const QImage& image)
{
    const QStringList parts = image.text(QString::fromLatin1(ImageViewDetail::kCapsKey)).split(QLatin1Char(','));
    // A picture without the entry splits into one empty part and gets zero insets.
    if (parts.size() < 4)
        return {};
    return {parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble()};
}

void ImageView::drawImage(QPainter* p, const QRectF& target, const QImage& img)
{
    if (img.isNull() || target.isEmpty())
        return;
    const QString meta = img.text(QString::fromLatin1(ImageViewDetail::kCapsKey));
    if (meta.isEmpty()) {
        if (!ImageViewDetail::drawPixelAligned(p, target, img))
            p->drawImage(target, img);
        return;
    }
    const QStringList parts = meta.split(QLatin1Char(','));
    EdgeInsets c = capInsets(img);
    const bool tile = parts.size() > 4 && parts[4] == QLatin1String("1");
    const qreal dpr = img.devicePixelRatio();
    const QSizeF ps = pointSize(img);
    // Caps larger than the target shrink in proportion.
    const qreal fx = (c.left + c.right) > target.width() && (c.left + c.right) > 0 ? target.width() / (c.left + c.right) : 1;
    const qreal fy = (c.top + c.bottom) > target.height() && (c.top + c.bottom) > 0 ? target.height() / (c.top + c.bottom) : 1;
    const qreal dl = c.left * fx, dr = c.right * fx, dt = c.top * fy, db = c.bottom * fy;
    // Source edges are in pixels: a 100-point-wide picture at ratio 2 with caps of 10 gives 0, 20,
    // 180, 200.
    const qreal xs[4] = {0, c.left * dpr, (ps.width() - c.right) * dpr, ps.width() * dpr};
    const qreal ys[4] = {0, c.top * dpr, (ps.height() - c.bottom) * dpr, ps.height() * dpr};
    const qreal xd[4] = {target.left(), target.left() + dl, target.right() - dr, target.right()};
    const qreal yd[4] = {target.top(), target.top() + dt, target.bottom() - db, target.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF src(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
            const QRectF dst(xd[col], yd[row], xd[col + 1] - xd[col], yd[row + 1] - yd[row]);
            const bool middle = row == 1 || col == 1;
            // Only the edge middles and centre repeat; the four corners are always stretched.
            ImageViewDetail::drawPiece(p, dst, img, src, tile && middle, dpr);
        }
    }
}

void ImageView::draw(QPainter* painter, const QRectF& rect)
{
    // Drawn to a picture before the picture asked for later has come: it is needed now.
    if (!m_laterName.isEmpty() && !(window() && window()->graphicsView()))
        showLaterNow();
    const QImage img = displayedImage();
    if (img.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Where the picture goes inside the bounds under the content mode, in points.
    const QRectF target = contentRect(m_contentMode, pointSize(img), rect);
    const bool clip = clipsToBounds();
    const bool stretchable = !img.text(QString::fromLatin1(ImageViewDetail::kCapsKey)).isEmpty();
    // A rounded picture is drawn as a textured path (smooth edges) rather than under a clip path.
    const bool rounded = clip && cornerRadius() > 0 && !stretchable;
    // The picture reaches past the bounds (aspect fill, for one), so drawing must be cut to them.
    const bool cut = clip && !rect.contains(target);
    // A picture that lands one pixel per device pixel is copied as it is.
    if (!rounded && !stretchable && !cut && ImageViewDetail::drawPixelAligned(painter, target, img))
        return;
    // Any other is drawn once at the device's pixels and copied while picture, place and scale stay.
    const auto paint = [&](QPainter* p) {
        if (rounded) {
            p->setRenderHint(QPainter::Antialiasing, true);
            ImageViewDetail::fillRounded(p, shape(), rect, target, img);
            return;
        }
        if (clip) {
            if (cornerRadius() > 0)
                p->setClipPath(shape(), Qt::IntersectClip);
            else if (cut)
                p->setClipRect(rect, Qt::IntersectClip);
        }
        drawImage(p, target, img);
    };
    if (!m_drawn)
        m_drawn = std::make_unique<ContentCache>();
    // Any change of picture, place, corner radius or clip gives a new version and a fresh drawing.
    const quint64 version = qHashMulti(0, img.cacheKey(), target.x(), target.y(), target.width(), target.height(),
                                       cornerRadius(), clip);
    // With clipping, only the visible part of the picture is kept drawn.
    m_drawn->draw(painter, clip ? rect.intersected(target) : target, version, paint);
}

} // namespace kit
