// The full-screen picture: fitted whole only when it is wider than the screen, never made larger, and closed
// by a tap at any time, also in the middle of a download, which is dropped then.
#include "MyTabFixture.h"

#include "My/ImageViewer/GSCropViewController.h"
#include "Utils/ImageHelpers.h"
#include "Utils/ProgressHUD.h"

#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "common/TestSupport.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace ImageViewerTestCases {

using mytabtest::MyTabFixture;

class ImageViewer : public MyTabFixture {
protected:
    void SetUp() override
    {
        MyTabFixture::SetUp();
        m_window = std::make_unique<kit::Window>(QSizeF(320, 568));
        m_window->makeKey();
        m_root = show(new kit::ViewController);
    }
    GSCropViewController* present(GSCropViewController* viewer)
    {
        m_root->presentViewController(viewer, false);
        step(1);
        return viewer;
    }
    static QImage picture(int w, int h)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    }
    kit::ViewController* m_root = nullptr;
};

TEST_F(ImageViewer, PicturesAreOnlyEverMadeSmallerToFitTheScreen)
{
    struct Case {
        QSize picture;
        QSizeF fitted;  // by resetFrame into 320 x 568
        QSizeF shown;   // in the viewer
    };
    const Case cases[] = {
        {{640, 480}, {320, 240}, {320, 240}},
        // Wider than the screen and, at its width, still taller: fitted to the height, nothing cut off.
        {{640, 1280}, {284, 568}, {284, 568}},
        {{750, 1334}, {750.0 * 568 / 1334, 568}, {750.0 * 568 / 1334, 568}},
        {{200, 900}, {200.0 * 568 / 900, 568}, {200, 900}},  // narrower than the screen: shown as it is
        {{1000, 4}, {1000, 4}, {1000, 4}},                   // fitting would leave it under 5 points high
        {{100, 100}, {100, 100}, {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.picture.width()).arg(c.picture.height()).toStdString());
        const QSizeF fitted = ImageHelpers::pointSize(GSCropViewController::resetFrame(picture(c.picture.width(), c.picture.height()), 320, 568));
        EXPECT_NEAR(fitted.width(), c.fitted.width(), 1);
        EXPECT_NEAR(fitted.height(), c.fitted.height(), 1);

        auto* viewer = new GSCropViewController;
        viewer->cropImage = picture(c.picture.width(), c.picture.height());
        viewer->url = testsupport::closedBase() + QStringLiteral("/never.png");
        present(viewer);
        EXPECT_NEAR(viewer->imageView()->width(), c.shown.width(), 1);
        EXPECT_NEAR(viewer->imageView()->height(), c.shown.height(), 1);
        EXPECT_FALSE(viewer->isDownloading());
        EXPECT_EQ(viewer->scrollView()->minimumZoomScale, 0.1);
        tap(viewer->view());
        step(600);
        EXPECT_EQ(m_root->presentedViewController(), nullptr);
    }
}

TEST_F(ImageViewer, ATapClosesTheViewerDuringADownloadAndDropsIt)
{
    // A picture server that sends part of the picture and then nothing more.
    QTcpServer stalled;
    ASSERT_TRUE(stalled.listen(QHostAddress::LocalHost));
    bool requested = false;
    QObject::connect(&stalled, &QTcpServer::newConnection, [&stalled, &requested] {
        QTcpSocket* socket = stalled.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &requested] {
            requested = true;
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n");
            socket->write(QByteArray(1000, 'x'));
        });
    });
    const int downloadsBefore = kit::ImageCache::shared().downloadCount();
    auto* viewer = new GSCropViewController;
    viewer->url = QStringLiteral("http://127.0.0.1:%1/big.png").arg(stalled.serverPort());
    present(viewer);
    ASSERT_TRUE(waitFor([&] { return requested; }));
    step(100);
    EXPECT_TRUE(viewer->isDownloading());
    // The application's own HUD is not touched.
    EXPECT_EQ(ProgressHUD::current(), nullptr);

    tap(m_root->view());
    step(600);
    EXPECT_EQ(m_root->presentedViewController(), nullptr);
    EXPECT_EQ(kit::ImageCache::shared().downloadCount(), downloadsBefore);
    EXPECT_EQ(ProgressHUD::current(), nullptr);
}

} // namespace ImageViewerTestCases
