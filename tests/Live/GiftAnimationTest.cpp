#include "Live/GiftAnimationCarView.h"
#include "Live/GiftAnimationEmitter.h"
#include "Live/GiftAnimationShipView.h"
#include "Live/GiftAnimationView.h"
#include "Live/GiftAnimationViewFactory.h"
#include "Live/KXWaterWaveView.h"
#include "Live/ZVGiftManager.h"
#include "kit/Clock.h"
#include "kit/CollisionBehavior.h"
#include "kit/GravityBehavior.h"
#include "kit/ImageView.h"
#include "kit/SoundPlayer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace GiftAnimationTestCases {

// A room-sized view on a manual clock; sounds reach the (silent) player, which reports them.
class GiftAnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Clock::shared().setManual(true);
        m_disableSound = qgetenv("DISABLE_SOUND");
        qunsetenv("DISABLE_SOUND");
        m_sounds = std::make_unique<QSignalSpy>(&kit::SoundPlayer::shared(), &kit::SoundPlayer::effectPlayed);
        m_room = std::make_unique<kit::View>(QRectF(0, 0, 375, 667));
    }
    void TearDown() override
    {
        ZVGiftManager::manager()->reset();
        advance(20000);
        m_room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_sounds.reset();
        qputenv("DISABLE_SOUND", m_disableSound.isEmpty() ? QByteArray("1") : m_disableSound);
        kit::Clock::shared().setManual(false);
    }
    static void advance(qint64 ms) { kit::Clock::shared().advance(ms); }
    QStringList sounds() const
    {
        QStringList names;
        for (const QList<QVariant>& call : *m_sounds)
            names.append(QFileInfo(call.first().toString()).completeBaseName());
        return names;
    }
    // Animation views made while the resources hold no pictures at all.
    static GiftAnimationView* withoutPictures(int type)
    {
        QTemporaryDir empty;
        const QByteArray previous = qgetenv("ZUVIN_ASSETS");
        qputenv("ZUVIN_ASSETS", empty.path().toUtf8());
        GiftAnimationView* view = GiftAnimationViewFactory::sharedInstance()->animationView(type, QRectF(0, 0, 375, 200));
        if (previous.isEmpty())
            qunsetenv("ZUVIN_ASSETS");
        else
            qputenv("ZUVIN_ASSETS", previous);
        return view;
    }

    QByteArray m_disableSound;
    std::unique_ptr<QSignalSpy> m_sounds;
    std::unique_ptr<kit::View> m_room;
};

TEST_F(GiftAnimationTest, FactoryTableByGiftId)
{
    const struct { int id; int frames; int type; const char* sound; } rows[] = {
        {1, 1, 1, ""}, {2, 20, 2, "RoseSound.mp3"}, {3, 20, 3, "RoseSound.mp3"}, {4, 11, 4, "RedPocketSound.mp3"},
        {5, 11, 5, "RingSound.mp3"}, {6, 19, 6, "RingSound.mp3"}, {7, 19, 7, ""},
    };
    for (const auto& row : rows) {
        std::unique_ptr<GiftAnimationView> v(GiftAnimationViewFactory::sharedInstance()->animationView(row.id, QRectF(0, 0, 375, 200)));
        ASSERT_TRUE(v) << row.id;
        EXPECT_EQ(v->frameCount(), row.frames) << row.id;
        EXPECT_EQ(v->type(), row.type) << row.id;
        EXPECT_EQ(v->soundFileName, QString::fromLatin1(row.sound)) << row.id;
        ASSERT_TRUE(v->animationView()) << row.id;
        EXPECT_EQ(v->animationView()->animationImages().size(), row.frames) << row.id;
        EXPECT_EQ(v->showingDuration, row.id == 1 ? 0.0 : 1.0) << row.id;
    }
    std::unique_ptr<GiftAnimationView> ship(GiftAnimationViewFactory::sharedInstance()->animationView(8, QRectF(0, 0, 375, 400)));
    ASSERT_TRUE(qobject_cast<GiftAnimationShipView*>(ship.get()));
    EXPECT_EQ(ship->type(), 0);
    EXPECT_EQ(qobject_cast<GiftAnimationShipView*>(ship.get())->ship()->animationImages().size(), 10);
    for (int id : {0, 9, -1})
        EXPECT_EQ(GiftAnimationViewFactory::sharedInstance()->animationView(id, QRectF(0, 0, 375, 200)), nullptr) << id;
}

// The manager's queue: a repeat of the gift last queued is dropped, another gift waits its turn, and each
// plays its sound when it starts. A frame sequence fades in (2 s), rests (1 s), flies to (80, 100) while
// shrinking (1 s), fades out (1 s), then leaves the room.
TEST_F(GiftAnimationTest, QueuePlaysOneAfterAnotherAndDropsRepeats)
{
    ZVGiftManager* manager = ZVGiftManager::manager();
    manager->setView(m_room.get());
    manager->userControlPanelHeight = 250;
    manager->startGiftAnimationWithGiftID(1); // no animation
    manager->startGiftAnimationWithGiftID(6);
    manager->startGiftAnimationWithGiftID(6);
    manager->startGiftAnimationWithGiftID(5);
    manager->startGiftAnimationWithGiftID(5);
    QList<GiftAnimationView*> queue = manager->giftAnimationEmitter()->queue();
    ASSERT_EQ(queue.size(), 2);
    GiftAnimationView* ring = queue.at(0);
    EXPECT_EQ(ring->type(), 6);
    EXPECT_EQ(queue.at(1)->type(), 5);
    EXPECT_EQ(ring->superview(), m_room.get());
    EXPECT_EQ(queue.at(1)->superview(), nullptr);
    EXPECT_EQ(sounds(), QStringList{"RingSound"});
    const qreal h = ring->animationView()->height();
    EXPECT_EQ(ring->center(), QPointF(375.0 / 2, 667 - 250 - h / 2));
    EXPECT_TRUE(ring->animationView()->animationKeys().contains(GiftAnimationView::kFadeInKey));

    advance(2000 + 1000 + 500);
    EXPECT_TRUE(ring->animationKeys().contains(GiftAnimationView::kMoveKey));
    advance(500);
    EXPECT_EQ(ring->center(), QPointF(80, 100));
    EXPECT_FALSE(ring->finished());
    const QPointer<GiftAnimationView> first(ring);
    advance(1000 + 50);
    EXPECT_TRUE(!first || (first->finished() && !first->superview()));
    queue = manager->giftAnimationEmitter()->queue();
    ASSERT_EQ(queue.size(), 1);
    EXPECT_EQ(queue.first()->type(), 5);
    EXPECT_EQ(queue.first()->superview(), m_room.get());
    EXPECT_EQ(sounds(), (QStringList{"RingSound", "RingSound"}));
    advance(5100);
    EXPECT_TRUE(manager->giftAnimationEmitter()->queue().isEmpty());
}

// An animation with no picture to show reports finished at once and the queue moves on; so does one taken
// down with the room before it ended.
TEST_F(GiftAnimationTest, QueueNeverStallsOnMissingFramesOrALostView)
{
    GiftAnimationEmitter emitter;
    QList<int> started;
    auto start = [&](GiftAnimationView* v) {
        started.append(v->type());
        m_room->addSubview(v);
        v->start();
    };
    GiftAnimationView* blank = withoutPictures(3);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->animationView(), nullptr);
    GiftAnimationView* car = withoutPictures(7);
    emitter.addGiftAnimation(blank, start);
    EXPECT_TRUE(blank->finished());
    emitter.addGiftAnimation(car, start);
    EXPECT_TRUE(emitter.queue().isEmpty());
    EXPECT_EQ(started, (QList<int>{3, 7}));

    auto* ring = GiftAnimationViewFactory::sharedInstance()->animationView(5, QRectF(0, 0, 375, 200));
    auto* roses = GiftAnimationViewFactory::sharedInstance()->animationView(2, QRectF(0, 0, 375, 200));
    emitter.addGiftAnimation(ring, start);
    emitter.addGiftAnimation(roses, start);
    advance(1000);
    m_room.reset(); // the room goes, taking the playing ring with it
    m_room = std::make_unique<kit::View>(QRectF(0, 0, 375, 667));
    EXPECT_EQ(started, (QList<int>{3, 7, 5}));
    ASSERT_EQ(emitter.queue().size(), 1);
    EXPECT_EQ(emitter.queue().first()->type(), 2);
}

TEST_F(GiftAnimationTest, CarDrivesDiagonallyOutInFourSeconds)
{
    auto* car = new GiftAnimationCarView(QRectF(0, 0, 375, 417), m_room.get());
    kit::ImageView* image = car->animationView();
    ASSERT_TRUE(image);
    car->start();
    EXPECT_EQ(image->center(), QPointF(375 + image->width() / 2, 417.0 / 4));
    EXPECT_TRUE(image->isAnimating());
    EXPECT_EQ(sounds(), QStringList{"SportsCarSound"});
    advance(3984);
    EXPECT_FALSE(car->finished());
    EXPECT_NE(image->center(), QPointF(-375.0 / 2, 1.5 * 417));
    QSignalSpy finished(car, &GiftAnimationView::finishedChanged);
    advance(32);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(image->center(), QPointF(-375.0 / 2, 1.5 * 417));
    EXPECT_EQ(car->superview(), nullptr);
    delete car;
}

// The wave steps once per frame of the clock: the surface drifts by waveSpeed, the boat falls onto it and
// rides it; after a second the fish jumps, lands, hides and throws three drops that then fall away.
TEST_F(GiftAnimationTest, WaterWaveStepsCollisionOnTheClock)
{
    auto* river = new KXWaterWaveView(QRectF(0, 200, 375, 400), m_room.get());
    river->waveSpeed = 6;
    river->waveAmplitude = 9;
    river->wave();
    ASSERT_TRUE(river->isWaving());
    kit::ImageView* boat = river->boat();
    ASSERT_TRUE(boat);
    EXPECT_EQ(boat->tag(), KXWaterWaveView::kBoatTag);
    EXPECT_EQ(river->collision()->items(), QList<kit::View*>{boat});

    // The highest point of the surface under a box.
    auto surfaceUnder = [&](const QRectF& box) {
        const QPainterPath wave = river->getCurrentWavePath();
        qreal top = 1e9;
        for (int i = 1; i <= int(std::floor(box.right())) - int(std::ceil(box.left())) + 1; ++i) {
            const QPointF p = wave.elementAt(int(std::ceil(box.left())) + i).operator QPointF();
            top = qMin(top, p.y());
        }
        return top;
    };
    auto boxOf = [](kit::View* v) { return QRectF(v->center() - QPointF(v->width() / 2, v->height() / 2), v->bounds().size()); };

    advance(16 * 45);
    EXPECT_DOUBLE_EQ(river->offsetX(), 6.0 * 45);
    EXPECT_EQ(river->collision()->boundaryIdentifiers(), QStringList{KXWaterWaveView::kWaveBoundary});
    // Riding: over the next frames the boat's bottom follows the moving surface within a point.
    for (int frame = 0; frame < 20; ++frame) {
        advance(16);
        EXPECT_NEAR(boxOf(boat).bottom(), surfaceUnder(boxOf(boat)), 1.0) << frame;
    }

    advance(16);
    kit::ImageView* fish = river->fish();
    ASSERT_TRUE(fish);
    EXPECT_FALSE(fish->isHidden());
    EXPECT_EQ(fish->tag(), KXWaterWaveView::kFishTag);
    EXPECT_TRUE(fish->animationKeys().contains(KXWaterWaveView::kFishAnimKey));
    EXPECT_FALSE(river->collision()->items().contains(fish)); // it flies, not falls

    advance(1000 + 48);
    EXPECT_TRUE(fish->isHidden());
    kit::View* drops[3] = {river->dropView(0), river->dropView(1), river->dropView(2)};
    for (kit::View* d : drops) {
        ASSERT_TRUE(d);
        EXPECT_EQ(d->bounds().size(), QSizeF(5, 5));
    }
    // The second and third drops land 50 points left and right of the contact.
    advance(600);
    EXPECT_NEAR(drops[2]->center().x() - drops[1]->center().x(), 100, 5); // the first drop's end stops all three
    const qreal landed = drops[0]->center().y();
    EXPECT_TRUE(river->gravity()->items().contains(drops[0]));
    advance(300);
    EXPECT_GT(drops[0]->center().y(), landed + 20);

    river->stop();
    const double offset = river->offsetX();
    advance(200);
    EXPECT_EQ(river->offsetX(), offset);
}

// The ship: the water rises (2 s), the ship sails in (1 s), rests (2 s) and sails out while the water sinks
// (2 s); then the view has left and reports finished.
TEST_F(GiftAnimationTest, ShipSailsOnTheRisingWater)
{
    auto* view = new GiftAnimationShipView(QRectF(0, 0, 375, 417), m_room.get());
    KXWaterWaveView* river = view->river();
    EXPECT_EQ(river->frame(), QRectF(0, 417.0 / 2, 375, 417));
    EXPECT_TRUE(view->ship()->isHidden());
    view->start();
    EXPECT_EQ(sounds(), QStringList{"WaterSound"});
    advance(2016);
    EXPECT_DOUBLE_EQ(river->center().y(), 0.8 * 417);
    EXPECT_FALSE(view->ship()->isHidden());
    EXPECT_EQ(sounds(), (QStringList{"WaterSound", "ShipSound"}));
    advance(1000);
    EXPECT_EQ(view->ship()->center(), QPointF(375.0 / 2, 0.75 * 417));
    // At rest its keel (the picture's lowest drawn row) lies in the water, between the wave's crest and half
    // the ship's height below it: it neither hangs above the surface nor sinks.
    const QImage frame = view->ship()->animationImages().value(0);
    ASSERT_FALSE(frame.isNull());
    int lowest = -1;
    for (int y = frame.height() - 1; y >= 0 && lowest < 0; --y)
        for (int x = 0; x < frame.width(); ++x)
            if (qAlpha(frame.pixel(x, y)) > 128) {
                lowest = y;
                break;
            }
    const QRectF ship = view->ship()->frame();
    const qreal keel = ship.top() + ship.height() * (lowest + 1) / frame.height();
    const qreal surface = river->frame().top() + river->waterWaveHeight();
    EXPECT_GE(keel, surface - river->waveAmplitude);
    EXPECT_LE(keel, surface + ship.height() / 2);
    advance(2000);
    EXPECT_EQ(sounds(), (QStringList{"WaterSound", "ShipSound", "WaterSound"}));
    EXPECT_FALSE(view->finished());
    advance(2016);
    EXPECT_TRUE(view->finished());
    EXPECT_FALSE(river->isWaving());
    EXPECT_EQ(view->superview(), nullptr);
    delete view;
}

} // namespace GiftAnimationTestCases
