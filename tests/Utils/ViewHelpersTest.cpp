/*
 * Checks KXExtent's rule for which web address a view asks for, its placeholder and completion
 * behaviour, level pictures, frame arithmetic and corner masks, along with Glow's pulsing shadow
 * and ImageEffects' colour and rotation helpers. The WebImage fixture holds a FakeSession that is
 * the installed session store for the whole test. startSession gives that store a LoginModel whose
 * res_url is the host that relative addresses are joined to. Each check reads view.imageURL() to
 * see which address, if any, was requested.
 */
#include "Utils/Glow.h"
#include "Utils/ImageEffects.h"
#include "Utils/KXExtent.h"

#include "Login/Model/LoginModel.h"
#include "common/FakeSession.h"
#include "common/TestSupport.h"
#include "kit/Geometry.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace ViewHelpersTestCases {

class WebImage : public ::testing::Test {
protected:
    // FakeSession takes ownership of the model and hands the previous one to deleteLater. Calling
    // this again on every loop pass therefore does not pile up models.
    void startSession(const QString& resUrl)
    {
        auto* model = new LoginModel;
        model->res_url = resUrl;
        session.setLoginModel(model);
    }

    testsupport::FakeSession session;
};

TEST_F(WebImage, ResourceAddressRule)
{
    const struct {
        bool session;
        const char* address;
        QUrl expected; // empty: nothing is asked for
    } cases[] = {
        {true, "/avatar/7.jpg", QUrl("http://res.test:9000/avatar/7.jpg")},
        {true, "https://cdn.test/a.png", QUrl("https://cdn.test/a.png")},
        {false, "https://cdn.test/a.png", QUrl("https://cdn.test/a.png")},
        {false, "/avatar/7.jpg", QUrl()},
        {true, "", QUrl()},
        // Paths that would leave the resource host, or addresses that are not on the web.
        {true, "@evil.test/a.png", QUrl()},
        {true, ".evil.test/a.png", QUrl()},
        {true, "file:///etc/passwd", QUrl()},
        {true, "ftp://cdn.test/a.png", QUrl()},
    };
    for (const auto& c : cases) {
        if (c.session)
            startSession("http://res.test:9000");
        else
            session.setLoginModel(nullptr);
        // A fresh view on each pass keeps a previous case's URL from being read.
        kit::ImageView view(QRectF(0, 0, 40, 40));
        KXExtent::showWebImageWithURL(&view, c.address);
        EXPECT_EQ(view.imageURL(), c.expected) << c.address << " session " << c.session;
    }
}

TEST_F(WebImage, PlaceholderStaysAndCompletionHearsOfNoPicture)
{
    kit::ImageView view(QRectF(0, 0, 40, 40));
    int calls = 0;
    bool gotNull = false;
    // The fixture never started a session, so this relative address cannot be resolved.
    KXExtent::showWebImageWithURL(&view, "/relative/without/session.png", [&](const QImage& image) {
        ++calls;
        gotNull = image.isNull();
    });
    EXPECT_FALSE(view.image().isNull()); // the placeholder picture
    EXPECT_EQ(view.image(), kit::ImageCache::imageNamed(KXExtent::kPlaceholder));
    // waitUntil sees the single call whether the completion runs at once or later from the event
    // loop.
    ASSERT_TRUE(testsupport::waitUntil([&] { return calls == 1; }));
    EXPECT_TRUE(gotNull);
    // The completion's null picture does not replace the placeholder.
    EXPECT_EQ(view.image(), kit::ImageCache::imageNamed(KXExtent::kPlaceholder));
}

TEST_F(WebImage, NothingHappensWithoutAddressAndPlaceholder)
{
    kit::ImageView view(QRectF(0, 0, 40, 40));
    const QImage before = ImageEffects::imagePixelFromColor(Qt::blue);
    view.setImage(before);
    bool called = false;
    // The address and the placeholder are both empty. processEvents below gives any queued
    // completion a chance to run, so "not called" means none was queued.
    KXExtent::showWebImageWithURL(&view, QString(), QString(), [&](const QImage&) { called = true; });
    QCoreApplication::processEvents();
    EXPECT_EQ(view.image(), before);
    EXPECT_FALSE(called);
}

TEST(KXExtent, LevelPicturesAreTheNamedResources)
{
    kit::ImageView view;
    // "3" selects the lv3 resource, which the asset test also sizes at 22 x 12 points.
    KXExtent::showLevelImageWithName(&view, "3");
    ASSERT_FALSE(view.image().isNull());
    EXPECT_EQ(kit::ImageView::pointSize(view.image()), QSizeF(22, 12));
}

TEST(KXExtent, FrameArithmetic)
{
    // Traced: x 10+5=15, y 20-5=15, width 100+10=110, height 50+2=52. The update calls then set
    // width and height outright to 40 and 30.
    kit::View view(QRectF(10, 20, 100, 50));
    KXExtent::changeX(&view, 5);
    KXExtent::changeY(&view, -5);
    KXExtent::changeWidth(&view, 10);
    KXExtent::changeHeight(&view, 2);
    EXPECT_EQ(view.frame(), QRectF(15, 15, 110, 52));
    KXExtent::updateWidth(&view, 40);
    KXExtent::updateHeight(&view, 30);
    EXPECT_EQ(view.frame(), QRectF(15, 15, 40, 30));
    // The centre is in the view's own coordinates, (40/2, 30/2), not the frame's centre (35, 30).
    EXPECT_EQ(KXExtent::centerOfSelf(&view), QPointF(20, 15));
    view.setTransformRotation(0.5);
    EXPECT_FLOAT_EQ(KXExtent::radian(&view), 0.5f);
}

TEST(KXExtent, RoundedCornersMaskOnlyTheGivenCorners)
{
    kit::View view(QRectF(0, 0, 100, 60));
    KXExtent::addRoundedCorners(&view, kit::CornerTopLeft | kit::CornerTopRight, QSizeF(10, 10));
    const QPainterPath mask = view.maskPath();
    EXPECT_FALSE(mask.contains(QPointF(1, 1)));    // cut off at the top corners
    EXPECT_FALSE(mask.contains(QPointF(99, 1)));
    EXPECT_TRUE(mask.contains(QPointF(1, 59)));    // square at the bottom
    EXPECT_TRUE(mask.contains(QPointF(99, 59)));
    // The second mask covers only the given 20 x 20 rectangle at (10, 10). That leaves (5, 5)
    // outside and (20, 20) inside.
    KXExtent::addRoundedCorners(&view, kit::AllCorners, QSizeF(5, 5), QRectF(10, 10, 20, 20));
    EXPECT_FALSE(view.maskPath().contains(QPointF(5, 5)));
    EXPECT_TRUE(view.maskPath().contains(QPointF(20, 20)));
}

TEST(Glow, PulsesUnderOneKeyAndStopsOnRemoval)
{
    kit::View view(QRectF(0, 0, 80, 80));
    // The second call replaces the first: one animation key remains, and the shadow takes the
    // later colour.
    Glow::addGlow(&view, Qt::yellow, true, 0);
    Glow::addGlow(&view, Qt::red, true, 0);
    EXPECT_EQ(view.animationKeys(), QStringList{Glow::kAnimationKey});
    EXPECT_EQ(view.shadowColor(), QColor(Qt::red));
    EXPECT_EQ(view.shadowRadius(), 5);
    EXPECT_EQ(view.shadowOffset(), QPointF(0, 0));
    // With size 0 the path is 1.25 times the width: 80 gives 100, centred at (80-100)/2 = -10.
    EXPECT_EQ(view.shadowPath().boundingRect(), QRectF(-10, -10, 100, 100)); // 1.25 w, centred

    // A non-zero size widens the path by that amount: 80+8 = 88, offset -8/2 = -4.
    Glow::addGlow(&view, Qt::red, false, 8);
    EXPECT_EQ(view.shadowPath().boundingRect(), QRectF(-4, -4, 88, 88));

    // Removal stops the pulse and leaves the shadow colour fully transparent.
    Glow::removeGlow(&view);
    EXPECT_TRUE(view.animationKeys().isEmpty());
    EXPECT_EQ(view.shadowColor().alpha(), 0);
}

TEST(ImageEffects, ColourPicturesAndRotation)
{
    const QImage filled = ImageEffects::imageFromColor(QColor(10, 20, 30), QSizeF(3, 2));
    EXPECT_EQ(filled.size(), QSize(3, 2));
    EXPECT_EQ(filled.pixelColor(2, 1), QColor(10, 20, 30));
    EXPECT_EQ(ImageEffects::imagePixelFromColor(Qt::green).size(), QSize(1, 1));

    // A 40 x 20 picture, left half red, right half blue, turned a quarter clockwise: 20 x 40, red on top.
    QImage halves(40, 20, QImage::Format_ARGB32_Premultiplied);
    halves.fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            halves.setPixelColor(x, y, Qt::red);
    const QImage turned = ImageEffects::rotateByDegrees(halves, 90);
    ASSERT_EQ(turned.size(), QSize(20, 40));
    // A quarter turn clockwise moves the left (red) half to the top: rows 0 to 19 are red and rows
    // 20 to 39 blue.
    EXPECT_EQ(turned.pixelColor(10, 8), QColor(Qt::red));
    EXPECT_EQ(turned.pixelColor(10, 32), QColor(Qt::blue));
    // At 45 degrees the bounding box is (40+20) x cos 45°, about 42.4, which gives 42 x 42.
    EXPECT_EQ(ImageEffects::rotateByDegrees(halves, 45).size(), QSize(42, 42));
}

} // namespace ViewHelpersTestCases
