#include "common/TestSupport.h"
#include "common/StaticHttpServer.h"
#include "kit/Clock.h"
#include "kit/DecodedPictureFile.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Window.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QGraphicsView>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <cstdlib>
#include <memory>
#include <gtest/gtest.h>

namespace ImageCacheTestCases {

using kit::ImageCache;
using kit::ImageView;

// A minimal HTTP server on loopback: GET /pic.png gives a 4 x 4 green PNG, anything else 404.
class PictureServer : public testsupport::StaticHttpServer {
public:
    PictureServer()
    {
        QImage img(4, 4, QImage::Format_ARGB32);
        img.fill(Qt::green);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        bodies.insert(QStringLiteral("/pic.png"), {"image/png", png});
    }
    int requests() const { return int(asked.size()); }
};

QImage placeholder()
{
    QImage img(2, 2, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::gray);
    return img;
}

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImageCache::shared().clearMemory();
        ImageCache::shared().clearDisk();
    }
    PictureServer server;
};

// Named pictures from a folder of the test's own, put in the place of the generated ones.
class NamedPictures : public ImageCacheTest {
protected:
    void SetUp() override
    {
        ImageCacheTest::SetUp();
        m_previous = qgetenv("ZUVIN_ASSETS");
        qputenv("ZUVIN_ASSETS", m_assets.path().toUtf8());
    }
    void TearDown() override
    {
        if (m_previous.isNull())
            qunsetenv("ZUVIN_ASSETS");
        else
            qputenv("ZUVIN_ASSETS", m_previous);
        ImageCache::shared().clearMemory();
        ImageCache::shared().clearDisk();
    }
    // Saves a picture of one colour as "<name>@2x.png", stamped `age` seconds from now.
    QString save(const QString& name, QColor colour, int age = 0)
    {
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = QDir(m_assets.path()).filePath(name + QStringLiteral("@2x.png"));
        EXPECT_TRUE(img.save(path, "PNG"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(age), QFileDevice::FileModificationTime));
        return path;
    }
    // The decoded copies are written once their pictures have been handed over: waits for `count` of them.
    QStringList decodedCopiesOnceWritten(int count) const
    {
        EXPECT_TRUE(testsupport::waitUntil([&] { return decodedCopies().size() == count; }));
        return decodedCopies();
    }
    QStringList decodedCopies() const
    {
        const QDir dir(QDir(ImageCache::shared().diskCacheDir()).filePath(QStringLiteral("decoded")));
        QStringList files;
        for (const QString& name : dir.entryList(QDir::Files))
            files << dir.filePath(name);
        return files;
    }

    QString assetsPath() const { return m_assets.path(); }

private:
    QTemporaryDir m_assets;
    QByteArray m_previous;
};

TEST_F(NamedPictures, PreloadedPicturesAreReadFromTheirDecodedCopyUntilTheirFileChanges)
{
    const QString file = save(QStringLiteral("stage"), Qt::red);
    ImageCache::preloadNamed({QStringLiteral("stage")});
    const QImage first = ImageCache::imageNamed(QStringLiteral("stage"));
    EXPECT_EQ(first.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(ImageView::pointSize(first), QSizeF(4, 3));
    const QStringList copies = decodedCopiesOnceWritten(1);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(testsupport::permissions(copies.first()), 0600u);

    // The next launch reads the copy, not the file: a copy standing for a blue picture shows blue.
    QImage blue(8, 6, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    blue.setDevicePixelRatio(2);
    ASSERT_TRUE(kit::DecodedPictureFile::write(copies.first(), kit::DecodedPictureFile::sourceOf(file), blue));
    ImageCache::shared().clearMemory();
    ImageCache::preloadNamed({QStringLiteral("stage")});
    const QImage copied = ImageCache::imageNamed(QStringLiteral("stage"));
    EXPECT_EQ(copied.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(ImageView::pointSize(copied), QSizeF(4, 3));
    // A picture read from its copy shows the copy's pixels; changing it changes the picture, not the copy.
    QImage changed = kit::DecodedPictureFile::load(copies.first(), kit::DecodedPictureFile::sourceOf(file));
    changed.fill(Qt::yellow);
    EXPECT_EQ(changed.pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_EQ(kit::DecodedPictureFile::load(copies.first(), kit::DecodedPictureFile::sourceOf(file)).pixelColor(0, 0),
              QColor(Qt::blue));

    // A new version of the file is decoded again, and its copy replaced.
    save(QStringLiteral("stage"), Qt::green, 60);
    ImageCache::shared().clearMemory();
    ImageCache::preloadNamed({QStringLiteral("stage")});
    EXPECT_EQ(ImageCache::imageNamed(QStringLiteral("stage")).pixelColor(0, 0), QColor(Qt::green));
    EXPECT_TRUE(testsupport::waitUntil([&] {
        return kit::DecodedPictureFile::load(copies.first(), kit::DecodedPictureFile::sourceOf(file)).pixelColor(0, 0)
            == QColor(Qt::green);
    }));
    EXPECT_EQ(decodedCopies(), copies);
}

// A picture preloaded for a screen of fewer pixels per point is kept at that ratio (its size in points the same,
// so views place it alike), in a decoded copy of its own; one at or below the ratio stays as it is.
TEST_F(NamedPictures, PreloadAtAPixelRatioKeepsThePictureAtThatRatio)
{
    save(QStringLiteral("stage"), Qt::red);
    ImageCache::preloadNamed({QStringLiteral("stage")}, 1);
    const QImage screen = ImageCache::imageNamed(QStringLiteral("stage"));
    EXPECT_EQ(screen.size(), QSize(4, 3));
    EXPECT_EQ(screen.devicePixelRatio(), 1);
    EXPECT_EQ(ImageView::pointSize(screen), QSizeF(4, 3));
    EXPECT_EQ(screen.pixelColor(1, 1), QColor(Qt::red));
    ASSERT_EQ(decodedCopiesOnceWritten(1).size(), 1);

    // Its copy serves the next launch at that ratio; the whole picture has a copy of its own.
    ImageCache::shared().clearMemory();
    ImageCache::preloadNamed({QStringLiteral("stage")}, 1);
    EXPECT_EQ(ImageCache::imageNamed(QStringLiteral("stage")).size(), QSize(4, 3));
    ImageCache::shared().clearMemory();
    ImageCache::preloadNamed({QStringLiteral("stage")});
    EXPECT_EQ(ImageCache::imageNamed(QStringLiteral("stage")).size(), QSize(8, 6));
    EXPECT_EQ(decodedCopiesOnceWritten(2).size(), 2);

    ImageCache::shared().clearMemory();
    ImageCache::preloadNamed({QStringLiteral("stage")}, 3);
    const QImage sharper = ImageCache::imageNamed(QStringLiteral("stage"));
    EXPECT_EQ(sharper.size(), QSize(8, 6));
    EXPECT_EQ(sharper.devicePixelRatio(), 2);
}

// A picture drawn also at one pixel per point ("x@1x.png" beside "x@2x.png") is read from that file for a
// screen of that density, preloaded or held by one view; denser screens, and screens of no known density
// (offscreen), read the picture at two pixels per point.
TEST_F(NamedPictures, AScreenOfOnePixelPerPointReadsThePicturesDrawnForIt)
{
    save(QStringLiteral("stage"), Qt::red);
    QImage small(4, 3, QImage::Format_RGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(QDir(assetsPath()).filePath(QStringLiteral("stage@1x.png")), "PNG"));
    const auto once = [](qreal ratio) {
        QImage img;
        bool answered = false;
        ImageCache::shared().loadNamedOnce(QStringLiteral("stage"), ratio, nullptr, [&](const QImage& got) {
            answered = true;
            img = got;
        });
        EXPECT_TRUE(testsupport::waitUntil([&] { return answered; }));
        return img;
    };
    // At a ratio between whole ones the picture is scaled from the file, its size in points rounded to whole
    // pixels.
    const struct {
        qreal ratio;
        QColor colour;
        QSize pixels;
    } cases[] = {{1, Qt::blue, {4, 3}}, {0.75, Qt::blue, {3, 2}}, {1.5, Qt::red, {6, 5}}, {2, Qt::red, {8, 6}},
                 {0, Qt::red, {8, 6}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        ImageCache::shared().clearMemory();
        ImageCache::preloadNamed({QStringLiteral("stage")}, c.ratio);
        const QImage preloaded = ImageCache::imageNamed(QStringLiteral("stage"));
        EXPECT_EQ(preloaded.pixelColor(1, 1), c.colour);
        EXPECT_EQ(preloaded.size(), c.pixels);
        const QImage held = once(c.ratio);
        EXPECT_EQ(held.pixelColor(1, 1), c.colour);
        EXPECT_EQ(held.size(), c.pixels);
    }
    // Named as it is, the picture is the one at two pixels per point.
    ImageCache::shared().clearMemory();
    EXPECT_EQ(ImageCache::imageNamed(QStringLiteral("stage")).pixelColor(1, 1), QColor(Qt::red));
}

// Full-screen pictures (a huge page of pixels or more) are decoded into memory of their own: the pixels,
// their density and their format are those of an ordinary decoding, preloaded, read or scaled down.
TEST_F(NamedPictures, LargePicturesDecodeToTheirOwnPixels)
{
    struct Case {
        const char* name;
        QImage::Format format;
    };
    for (const Case& c : {Case{"opaque", QImage::Format_RGB32}, Case{"translucent", QImage::Format_ARGB32}}) {
        SCOPED_TRACE(c.name);
        QImage source(800, 700, c.format);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                source.setPixelColor(x, y, QColor(x % 256, y % 256, (x * y) % 256, c.format == QImage::Format_RGB32 ? 255 : (x + y) % 256));
        const QString name = QString::fromLatin1(c.name);
        const QString path = QDir(assetsPath()).filePath(name + QStringLiteral("@2x.png"));
        ASSERT_TRUE(source.save(path, "PNG"));
        QImage expected(path);
        expected = expected.convertToFormat(expected.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                       : QImage::Format_RGB32);

        const QImage read = ImageCache::imageWithContentsOfNamed(name);
        ASSERT_EQ(read.size(), expected.size());
        EXPECT_EQ(read.format(), expected.format());
        EXPECT_EQ(read.devicePixelRatio(), 2);
        EXPECT_EQ(testsupport::largestDifference(read, expected), 0);

        ImageCache::preloadNamed({name});
        EXPECT_EQ(testsupport::largestDifference(ImageCache::imageWithContentsOfNamed(name), expected), 0);
        ImageCache::preloadNamed({name}, 1);
        const QImage screen = ImageCache::imageWithContentsOfNamed(name);
        EXPECT_EQ(screen.size(), QSize(400, 350));
        EXPECT_EQ(testsupport::largestDifference(screen, ImageCache::atPixelRatio(expected, 1)), 0);

        // A copy that is changed leaves the picture as it was.
        QImage painted = read;
        painted.fill(Qt::black);
        EXPECT_EQ(testsupport::largestDifference(read, expected), 0);
    }
}

// A picture shown once (the launch picture) takes its preload and is kept nowhere: its memory goes with it.
TEST_F(NamedPictures, PictureShownOnceTakesItsPreloadAndIsNotKept)
{
    save(QStringLiteral("stage"), Qt::red);
    ImageCache::preloadNamed({QStringLiteral("stage")});
    const QImage once = ImageCache::imageWithContentsOfNamed(QStringLiteral("stage"));
    EXPECT_EQ(once.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(ImageView::pointSize(once), QSizeF(4, 3));
    EXPECT_TRUE(ImageCache::cachedImageNamed(QStringLiteral("stage")).isNull());
    EXPECT_EQ(decodedCopiesOnceWritten(1).size(), 1);
}

// A picture shown at one launch only (the guide's first page, preloaded at the screen's ratio) is decoded at
// that ratio and kept decoded nowhere; a preloaded picture of every launch beside it gets its copy.
TEST_F(NamedPictures, PicturePreloadedForOneLaunchKeepsNoDecodedCopy)
{
    save(QStringLiteral("page"), Qt::red);
    save(QStringLiteral("stage"), Qt::blue);
    ImageCache::preloadNamed({QStringLiteral("page")}, 1, ImageCache::DecodedCopy::None);
    const QImage page = ImageCache::imageWithContentsOfNamed(QStringLiteral("page"));
    EXPECT_EQ(page.size(), QSize(4, 3));
    EXPECT_EQ(page.devicePixelRatio(), 1);
    EXPECT_EQ(page.pixelColor(1, 1), QColor(Qt::red));
    ImageCache::preloadNamed({QStringLiteral("stage")}, 1);
    EXPECT_EQ(ImageCache::imageWithContentsOfNamed(QStringLiteral("stage")).pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(decodedCopiesOnceWritten(1).size(), 1);
    // The copy is the one of the picture of every launch: preloaded again, the page is decoded anew and the
    // blue picture read from its copy.
    ImageCache::preloadNamed({QStringLiteral("page")}, 1, ImageCache::DecodedCopy::None);
    ImageCache::preloadNamed({QStringLiteral("stage")}, 1);
    EXPECT_EQ(ImageCache::imageWithContentsOfNamed(QStringLiteral("page")).pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(ImageCache::imageWithContentsOfNamed(QStringLiteral("stage")).pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(decodedCopies().size(), 1);
}

// A picture that one view holds for a while (a guide's page) is decoded off the main thread at the pixel
// ratio asked for, also after the first frame, and kept by its view alone: letting it go frees it.
TEST_F(NamedPictures, PictureHeldByOneViewIsDecodedAtTheScreensRatioAndKeptByItAlone)
{
    save(QStringLiteral("stage"), Qt::red);
    QImage once;
    bool answered = false;
    ImageCache::shared().loadNamedOnce(QStringLiteral("stage"), 1, nullptr, [&](const QImage& img) {
        answered = true;
        once = img;
    });
    EXPECT_FALSE(answered);
    ASSERT_TRUE(testsupport::waitUntil([&] { return answered; }));
    EXPECT_EQ(once.size(), QSize(4, 3));
    EXPECT_EQ(once.devicePixelRatio(), 1);
    EXPECT_EQ(once.pixelColor(0, 0), QColor(Qt::red));
    // A screen with as many pixels per point as the file, or more, gets the file's own pixels.
    answered = false;
    ImageCache::shared().loadNamedOnce(QStringLiteral("stage"), 3, nullptr, [&](const QImage& img) {
        answered = true;
        once = img;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return answered; }));
    EXPECT_EQ(once.size(), QSize(8, 6));
    EXPECT_TRUE(ImageCache::cachedImageNamed(QStringLiteral("stage")).isNull());
    EXPECT_TRUE(decodedCopies().isEmpty());
    // A missing picture is a null one, also delivered later.
    answered = false;
    ImageCache::shared().loadNamedOnce(QStringLiteral("nothing"), 1, nullptr, [&](const QImage& img) {
        answered = img.isNull();
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return answered; }));

    // A view on the desktop past its first frame gets it later rather than at once, then lets it go.
    kit::Window shown;
    auto* page = new ImageView(QRectF(0, 0, 4, 3), &shown);
    shown.show();
    QCoreApplication::processEvents();
    shown.graphicsView()->viewport()->repaint();
    ASSERT_FALSE(shown.awaitsFirstFrame());
    page->setImageNamedLater(QStringLiteral("stage"), ImageView::Keeping::ShownOnce);
    EXPECT_TRUE(page->image().isNull());
    EXPECT_TRUE(page->isWaitingForPicture());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->image().isNull(); }));
    EXPECT_EQ(page->image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(ImageCache::cachedImageNamed(QStringLiteral("stage")).isNull());
    const qint64 key = page->image().cacheKey();
    page->setImage(QImage());
    EXPECT_TRUE(page->image().isNull());
    EXPECT_NE(page->image().cacheKey(), key);
    // Let go before it came: it does not come.
    page->setImageNamedLater(QStringLiteral("stage"), ImageView::Keeping::ShownOnce);
    page->setImage(QImage());
    kit::Clock::shared().runUntilIdle();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->image().isNull());
    EXPECT_FALSE(page->isWaitingForPicture());
    shown.hideDesktopView();
}

// A program that ends while a picture held by one view is still being decoded (a window closed during its
// first launch's guide) ends cleanly: the picture is scaled to the screen's ratio on the thread that decoded
// it, after the application's shared thread pool is gone.
TEST_F(NamedPictures, AProgramEndingWhileAPictureDecodesEndsCleanly)
{
    // Noise, so the picture takes a while to decode, at twice the ratio asked for, so it is scaled.
    QImage noise(2400, 2400, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = (seed = seed * 1664525u + 1013904223u);
    }
    ASSERT_TRUE(noise.save(QDir(assetsPath()).filePath(QStringLiteral("noise@2x.png")), "PNG"));
    // The application is ended in a process of its own, which runs this test's binary anew.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ImageCache::shared().loadNamedOnce(QStringLiteral("noise"), 1, nullptr, [](const QImage&) {});
            QCoreApplication::instance()->~QCoreApplication();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(NamedPictures, PicturesAskedForLaterAreDecodedBesideTheFirstFrameOfAWindowOnTheDesktop)
{
    save(QStringLiteral("stage"), Qt::red);
    save(QStringLiteral("backdrop"), Qt::blue);
    save(QStringLiteral("page"), Qt::green);
    kit::Clock& clock = kit::Clock::shared();
    const bool wasManual = clock.isManual();
    clock.setManual(true);

    // Before the first frame: decoded off the main thread at once and delivered on it, while the window
    // has not painted yet (the screen beneath the launch picture is whole when that picture goes).
    auto shownWindow = std::make_unique<kit::Window>();
    kit::Window& shown = *shownWindow;
    auto* later = new ImageView(QRectF(0, 0, 20, 20), &shown);
    auto* replaced = new ImageView(QRectF(0, 0, 20, 20), &shown);
    auto* page = new ImageView(QRectF(0, 0, 20, 20), &shown);
    shown.show();
    later->setImageNamedLater(QStringLiteral("stage"));
    replaced->setImageNamedLater(QStringLiteral("backdrop"));
    page->setImageNamedLater(QStringLiteral("page"), ImageView::Keeping::ShownOnce);
    EXPECT_TRUE(later->image().isNull());
    clock.advance(16);
    ASSERT_TRUE(shown.awaitsFirstFrame());
    // A picture set meanwhile stays.
    QImage own(2, 2, QImage::Format_RGB32);
    own.fill(Qt::yellow);
    replaced->setImage(own);
    // Only the pictures' deliveries are let through, not the window's exposure and painting.
    const QDeadlineTimer deadline(10000);
    while ((later->image().isNull() || page->image().isNull()) && !deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents(&ImageCache::shared(), QEvent::MetaCall);
        QThread::msleep(2);
    }
    EXPECT_TRUE(shown.awaitsFirstFrame());
    EXPECT_EQ(later->image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(page->image().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(replaced->image().cacheKey(), own.cacheKey());
    QCoreApplication::processEvents(); // the desktop view is exposed and paints
    shown.graphicsView()->viewport()->repaint();
    ASSERT_FALSE(shown.awaitsFirstFrame());
    EXPECT_EQ(replaced->image().cacheKey(), own.cacheKey());
    // Past the first frame the picture comes at once.
    ImageCache::shared().clearMemory();
    auto* afterwards = new ImageView(QRectF(0, 0, 20, 20), &shown);
    afterwards->setImageNamedLater(QStringLiteral("backdrop"));
    EXPECT_EQ(afterwards->image().pixelColor(0, 0), QColor(Qt::blue));
    shown.hideDesktopView();
    shownWindow.reset();

    // A window drawn only to pictures gets it on the next turn of the clock, or when it is drawn first.
    ImageCache::shared().clearMemory();
    kit::Window offscreen;
    auto* next = new ImageView(QRectF(0, 0, 20, 20), &offscreen);
    auto* drawn = new ImageView(QRectF(0, 20, 20, 20), &offscreen);
    next->setImageNamedLater(QStringLiteral("stage"));
    EXPECT_TRUE(next->image().isNull());
    clock.advance(16);
    EXPECT_EQ(next->image().pixelColor(0, 0), QColor(Qt::red));
    drawn->setImageNamedLater(QStringLiteral("backdrop"));
    const QImage picture = offscreen.renderToImage(1);
    EXPECT_EQ(picture.pixelColor(10, 30), QColor(Qt::blue));
    // From memory at once.
    ImageView cached(QRectF(0, 0, 20, 20));
    cached.setImageNamedLater(QStringLiteral("stage"));
    EXPECT_EQ(cached.image().cacheKey(), next->image().cacheKey());

    clock.runUntilIdle();
    clock.setManual(wasManual);
}

TEST_F(NamedPictures, LoadNamedDecodesOffTheMainThreadOnceForAllWhoAsk)
{
    save(QStringLiteral("stage"), Qt::red);
    QImage a, b;
    int calls = 0;
    ImageCache::shared().loadNamed(QStringLiteral("stage"), nullptr, [&](const QImage& img) {
        ++calls;
        a = img;
    });
    ImageCache::shared().loadNamed(QStringLiteral("stage"), nullptr, [&](const QImage& img) {
        ++calls;
        b = img;
    });
    auto* gone = new QObject;
    bool dropped = true;
    ImageCache::shared().loadNamed(QStringLiteral("stage"), gone, [&](const QImage&) { dropped = false; });
    delete gone;
    EXPECT_EQ(calls, 0); // never answered while decoding
    ASSERT_TRUE(testsupport::waitUntil([&] { return calls == 2; }));
    EXPECT_EQ(a.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    EXPECT_TRUE(dropped);

    // From memory, and for a missing picture, the answer comes at once.
    QImage again;
    ImageCache::shared().loadNamed(QStringLiteral("stage"), nullptr, [&](const QImage& img) { again = img; });
    EXPECT_EQ(again.cacheKey(), a.cacheKey());
    bool missingAnswered = false;
    ImageCache::shared().loadNamed(QStringLiteral("nothing_of_that_name"), nullptr, [&](const QImage& img) {
        missingAnswered = img.isNull();
    });
    EXPECT_TRUE(missingAnswered);
}

TEST_F(ImageCacheTest, PlaceholderFirstThenTheDownloadedPictureShared)
{
    const QImage ph = placeholder();
    ImageView a(QRectF(0, 0, 10, 10)), b(QRectF(0, 0, 10, 10));
    int calls = 0;
    QImage delivered;
    a.setImageWithURL(server.url("/pic.png"), ph, [&](const QImage& img) {
        ++calls;
        delivered = img;
    });
    b.setImageWithURL(server.url("/pic.png"), ph);
    EXPECT_EQ(a.image().cacheKey(), ph.cacheKey()); // never waits
    ASSERT_TRUE(testsupport::waitUntil([&] { return calls == 1 && b.image().size() == QSize(4, 4); }));
    EXPECT_EQ(a.image().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(delivered.size(), QSize(4, 4));
    EXPECT_EQ(server.requests(), 1); // one download for both views

    // From memory at once, then from disk once memory is cleared and the server is gone.
    ImageView c(QRectF(0, 0, 10, 10));
    c.setImageWithURL(server.url("/pic.png"), ph);
    EXPECT_EQ(c.image().size(), QSize(4, 4));
    const QUrl url = server.url("/pic.png");
    server.stop();
    ImageCache::shared().clearMemory();
    ImageView d(QRectF(0, 0, 10, 10));
    d.setImageWithURL(url, ph);
    EXPECT_EQ(d.image().cacheKey(), ph.cacheKey());
    ASSERT_TRUE(testsupport::waitUntil([&] { return d.image().size() == QSize(4, 4); }));
    // Kept on disk for the user alone, like the other session files.
    const QDir disk(ImageCache::shared().diskCacheDir());
    EXPECT_EQ(testsupport::permissions(disk.path()), 0700u);
    const QStringList files = disk.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files)
        EXPECT_EQ(testsupport::permissions(disk.filePath(name)), 0600u) << name.toStdString();
}

TEST_F(ImageCacheTest, FailuresAndOtherSchemesLeaveThePlaceholder)
{
    const QImage ph = placeholder();
    struct Case {
        QUrl url;
        const char* why;
    };
    const Case cases[] = {
        {server.url("/missing.png"), "404"},
        {QUrl(testsupport::closedBase() + QStringLiteral("/x.png")), "connection refused"},
        {QUrl::fromLocalFile(QDir::temp().filePath("x.png")), "local files are not fetched"},
        {QUrl(), "empty address"},
    };
    for (const Case& c : cases) {
        ImageView v(QRectF(0, 0, 10, 10));
        bool done = false;
        QImage got = placeholder();
        v.setImageWithURL(c.url, ph, [&](const QImage& img) {
            done = true;
            got = img;
        });
        ASSERT_TRUE(testsupport::waitUntil([&] { return done; })) << c.why;
        EXPECT_TRUE(got.isNull()) << c.why;
        EXPECT_EQ(v.image().cacheKey(), ph.cacheKey()) << c.why;
    }
}

TEST_F(ImageCacheTest, ALaterRequestSupersedesAnEarlierOne)
{
    ImageView v(QRectF(0, 0, 10, 10));
    bool firstCalled = false;
    v.setImageWithURL(server.url("/pic.png"), placeholder(), [&](const QImage&) { firstCalled = true; });
    v.setImageNamed(QStringLiteral("no_such_picture_anywhere"));
    ImageView probe(QRectF(0, 0, 10, 10));
    probe.setImageWithURL(server.url("/pic.png"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !probe.image().isNull(); }));
    EXPECT_FALSE(firstCalled);
    EXPECT_TRUE(v.image().isNull());
}

} // namespace ImageCacheTestCases
