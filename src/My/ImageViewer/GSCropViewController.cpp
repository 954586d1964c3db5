/*
 * Shows one picture full screen in a GSScrollView and closes on a tap. viewDidLoad picks the
 * source: cropImage, an address starting with "http" fetched through the shared ImageCache, or
 * else a file read with QImageReader. resetFrame shrinks the picture to the screen. Download
 * progress drives a HUD on m_hudHost, the result goes through place, and m_loadId holds the
 * request so hideAction and the destructor can cancel it.
 */
#include "My/ImageViewer/GSCropViewController.h"

#include "My/ImageViewer/GSScrollView.h"
#include "Utils/ImageHelpers.h"

#include "kit/GestureRecognizer.h"
#include "kit/Hud.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/NavigationController.h"

#include <QImageReader>

#include <memory>

GSCropViewController::GSCropViewController(QObject* parent) : kit::ViewController(parent) {}

GSCropViewController::~GSCropViewController()
{
    dropDownload();
}

QImage GSCropViewController::resetFrame(const QImage& image, qreal width, qreal height)
{
    const QSizeF size = ImageHelpers::pointSize(image);
    const qreal w = size.width(), h = size.height();
    // The picture fits the box in both directions: one wider than the box whose height at the box's width
    // would still pass the box's height is fitted to the height instead.
    if (width < w && h * width / w <= height) {
        const qreal newHeight = h * width / w;
        return newHeight >= 5 ? ImageHelpers::scaleDown(image, QSizeF(width, newHeight)) : image;
    }
    if (height < h)
        return height >= 5 ? ImageHelpers::scaleDown(image, QSizeF(w * height / h, height)) : image;
    return image;
}

void GSCropViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    kit::View* root = view();
    root->setBackgroundColor(Qt::black);
    if (kit::NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, false);

    m_scrollView = new GSScrollView(root->bounds(), root);
    m_scrollView->setClipsToBounds(false);
    m_scrollView->showsHorizontalScrollIndicator = false;
    m_scrollView->showsVerticalScrollIndicator = false;
    m_scrollView->minimumZoomScale = kMinimumZoom;
    m_scrollView->maximumZoomScale = kMaximumZoom;

    const QRectF box = root->bounds();
    if (!cropImage.isNull()) {
        // Only a cropImage at least as wide as the box is fitted; a narrower one is shown at its
        // own size.
        const QImage shown = ImageHelpers::pointSize(cropImage).width() >= box.width()
            ? resetFrame(cropImage, box.width(), box.height())
            : cropImage;
        m_imageView = new kit::ImageView(shown, m_scrollView);
    } else if (url.startsWith(QLatin1String("http"))) {
        // The image view starts empty; place gives it the picture and its size when the download
        // ends.
        m_imageView = new kit::ImageView(QRectF(), m_scrollView);
        download();
    } else {
        QImageReader reader(url);
        const QImage file = reader.read();
        // A file that cannot be read leaves the image view empty.
        m_imageView = new kit::ImageView(file.isNull() ? QImage() : resetFrame(file, box.width(), box.height()),
                                         m_scrollView);
    }
    m_scrollView->setZoomView(m_imageView);
    m_imageView->setCenter(m_scrollView->boundsCenter());
    m_scrollView->setCenter(root->boundsCenter());

    // The HUD sits on a layer that takes no touches: a tap closes the viewer at any time.
    m_hudHost = new kit::View(root->bounds(), root);
    m_hudHost->setUserInteractionEnabled(false);

    QPointer<GSCropViewController> self(this);
    root->addGestureRecognizer(new kit::TapGestureRecognizer([self](kit::GestureRecognizer*) {
        if (self)
            self->hideAction();
    }));
}

void GSCropViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    if (kit::NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, false);
}

void GSCropViewController::download()
{
    QPointer<GSCropViewController> self(this);
    // Shared with the completion, which sets it even after this screen is gone; if the completion
    // already ran inside load(), m_loadId stays 0, so isDownloading is false and nothing is
    // cancelled later.
    auto done = std::make_shared<bool>(false);
    const int id = kit::ImageCache::shared().load(
        QUrl(url), this,
        [self, done](const QImage& image) {
            *done = true;
            if (!self)
                return;
            self->m_loadId = 0;
            kit::Hud::hideFor(self->m_hudHost);
            self->place(image);
        },
        [self](qint64 received, qint64 expected) {
            // Unknown or zero sizes show nothing; 512 of 2048 bytes shows a progress of 0.25.
            if (!self || received <= 0 || expected <= 0)
                return;
            if (kit::Hud* hud = kit::Hud::show(self->m_hudHost, kLoadingText, kit::Hud::Mode::Determinate))
                hud->setProgress(qreal(received) / qreal(expected));
        });
    // A picture in memory has arrived before load() returns.
    if (!*done)
        m_loadId = id;
}

void GSCropViewController::place(const QImage& image)
{
    if (!m_imageView || !m_scrollView)
        return;
    // A failed download leaves an empty picture; any other is fitted to the view's current size.
    const QImage fitted = image.isNull() ? image : resetFrame(image, view()->width(), view()->height());
    m_imageView->setImage(fitted);
    m_imageView->setSize(ImageHelpers::pointSize(fitted));
    m_imageView->setCenter(m_scrollView->boundsCenter());
}

void GSCropViewController::dropDownload()
{
    if (m_loadId) {
        kit::ImageCache::shared().cancel(m_loadId);
        m_loadId = 0;
    }
}

void GSCropViewController::hideAction()
{
    dropDownload();
    if (m_hudHost)
        kit::Hud::hideFor(m_hudHost, false);
    dismissViewController(true);
}
