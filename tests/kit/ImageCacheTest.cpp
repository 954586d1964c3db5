#include "common/TestSupport.h"
#include "common/StaticHttpServer.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"

#include <QBuffer>
#include <QDir>
#include <gtest/gtest.h>

namespace {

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

} // namespace
