/*
 * Tests the app's launch and scene flow: which splash picture each screen height gets and how the
 * splash leaves, the five-page first-launch guide and how it loads its pictures, the
 * role-dependent third tab, tab selection, and the screenshot mode that renders named screens.
 * Time runs on a manual kit::Clock, and settle() pumps Qt events, runs the clock to idle and
 * flushes deferred deletes, so each step's effects are complete before the next assertion. The
 * fixture clears the login session and restores the 375 x 667 screen size before and after every
 * test. Helpers read tab titles, resolve the screen a tab shows and walk the view tree looking for
 * visible placeholder pictures.
 */
#include "App/AppDelegate.h"
#include "App/DataCenter.h"
#include "App/GameListTabBarController.h"
#include "App/GuideViewController.h"
#include "App/KXMainButton.h"
#include "App/PushToBounceWrapper.h"
#include "App/LoadingBackgroundImageView.h"
#include "App/LoadingLogoView.h"
#include "App/SceneMap.h"
#include "App/ScreenshotMode.h"
#include "App/SplashView.h"
#include "Http/KXCache.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"

#include "kit/ActivityIndicator.h"
#include "kit/AlertView.h"
#include "kit/Application.h"
#include "kit/Clock.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/NavigationController.h"
#include "kit/PageControl.h"
#include "kit/TabBar.h"
#include "kit/UserDefaults.h"
#include "kit/Window.h"
#include "sdk/LocalCrashReporter.h"
#include "common/StandIn.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace ScenesTestDetail {

// The real reporter installs process-wide signal handlers; these tests only need the launch to run.
class QuietCrashReporter : public sdk::LocalCrashReporter {
public:
    // Ignores the path it is given and installs nothing.
    void start(const QString&) override {}
};

void settle(qint64 ms = 0)
{
    // Posted events run first, so work queued for the next turn (such as the guide's first
    // picture) happens before the clock moves.
    QCoreApplication::processEvents();
    if (ms > 0)
        kit::Clock::shared().advance(ms);
    // Runs queued timers and animations until the clock reports idle, passing 5000 as its bound.
    kit::Clock::shared().runUntilIdle(5000);
    // Carries out deletes requested during the run, so QPointer checks afterwards see removed
    // views as gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void useSession(const QString& memberType)
{
    // Installs a fresh login model whose user has the given member type; tests call it before
    // building scenes that depend on the role.
    auto* session = new LoginModel;
    auto* user = new UserInfo;
    user->setMember_type(memberType);
    session->setUserInfo(user);
    DataCenter::sharedInstance()->setLoginModel(session);
}

QStringList tabTitles(kit::TabBarController* tabs)
{
    QStringList titles;
    for (kit::ViewController* vc : tabs->viewControllers())
        titles << vc->tabBarItem()->title();
    return titles;
}

// The screen a tab shows: a storyboard screen by its identifier, else the root of the tab's navigation
// screen by its class.
QString tabScreenName(kit::TabBarController* tabs, int index)
{
    kit::ViewController* vc = tabs->viewControllers().value(index);
    // A tab that is itself a storyboard screen is named by its identifier.
    if (!SceneMap::storyboardIdentifier(vc).isEmpty())
        return SceneMap::storyboardIdentifier(vc);
    // A navigation tab is unwrapped to its root screen; value(0) yields null if the stack is
    // empty.
    if (auto* nav = qobject_cast<kit::NavigationController*>(vc))
        vc = nav->viewControllers().value(0);
    const QString identifier = SceneMap::storyboardIdentifier(vc);
    // A root without a storyboard identifier falls back to the scene name of its class.
    return identifier.isEmpty() ? SceneMap::sceneName(vc) : identifier;
}

class ScenesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Clock::shared().setManual(true);
        // Each test starts signed out, so scenes built from the session see no user unless a test
        // installs one.
        DataCenter::sharedInstance()->setLoginModel(nullptr);
        kit::Application::shared().setScreenSize(kit::Window::kScreen375x667);
    }
    void TearDown() override
    {
        // The delegate is released before the window the test may have created, and the session
        // and screen size are reset before the final settle.
        m_delegate.reset();
        m_window.reset();
        DataCenter::sharedInstance()->setLoginModel(nullptr);
        kit::Application::shared().setScreenSize(kit::Window::kScreen375x667);
        settle();
    }

    // A key window of that size with the real guide at its root.
    GuideViewController* showGuide(const QSizeF& size = kit::Window::kScreen375x667)
    {
        m_window = std::make_unique<kit::Window>(size);
        m_window->makeKey();
        auto* guide = qobject_cast<GuideViewController*>(SceneMap::GuideScene());
        EXPECT_NE(guide, nullptr);
        // Gives the guide five pictures, which later tests expect as five pages.
        guide->setImageArray({"guide-1", "guide-2", "guide-3", "guide-4", "guide-5"});
        m_window->setRootViewController(guide);
        settle();
        return guide;
    }

    std::unique_ptr<kit::Window> m_window;
    std::unique_ptr<AppDelegate> m_delegate;
};

TEST_F(ScenesTest, SplashPictureFollowsTheScreenHeight)
{
    const struct {
        QSizeF size;
        const char* picture;
        qreal pixelRatio;
    } cases[] = {
        {kit::Window::kScreen320x480, "LaunchImage-700@2x.png", 2},
        {kit::Window::kScreen320x568, "LaunchImage-700-568h@2x.png", 2},
        {kit::Window::kScreen375x667, "LaunchImage-800-667h@2x.png", 2},
        {kit::Window::kScreen414x736, "LaunchImage-800-Portrait-736h@3x.png", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        kit::Window window(c.size);
        // The picture is chosen from the height alone, truncated to an int, for example 667.
        EXPECT_EQ(SplashView::launchImageName(int(c.size.height())), c.picture);
        auto* splash = new SplashView(window.bounds());
        window.addOverlay(splash);
        // The picture of that height fills the splash, point for point.
        const QImage image = splash->imageView()->image();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.devicePixelRatio(), c.pixelRatio);
        // The picture's point size, which accounts for its pixel ratio, must equal the window
        // size, so the image view shows it without scaling.
        EXPECT_EQ(kit::ImageView::pointSize(image), c.size);
        EXPECT_EQ(splash->imageView()->frame(), window.bounds());
        // Opaque launch pictures decode without an alpha channel.
        EXPECT_FALSE(image.hasAlphaChannel());
    }
}

TEST_F(ScenesTest, SplashDismissGrowsFadesAndRemovesItself)
{
    kit::Window window;
    QPointer<SplashView> splash = new SplashView(window.bounds());
    window.addOverlay(splash);
    // dismiss sets the end values at once: alpha 0 and scale 1.2 are read straight after the call,
    // before any clock time passes.
    splash->dismiss();
    EXPECT_EQ(splash->alpha(), 0);
    EXPECT_EQ(splash->layerTransform().scaleX, 1.2);
    // After 500 ms the splash still exists and is still attached to the window.
    kit::Clock::shared().advance(500);
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->superview(), &window);
    // 200 ms more, plus the deferred deletes that settle flushes, removes and destroys the splash,
    // so the QPointer becomes null.
    settle(200);
    EXPECT_FALSE(splash);
}

TEST_F(ScenesTest, FirstLaunchShowsTheFiveGuidePagesLaterLaunchTheLogin)
{
    // For this scope the launch gets the quiet reporter in place of the real one.
    testsupport::StandIn<sdk::CrashReporter, QuietCrashReporter> quietReporter;
    // Removing the first-login flag and the cached login reply makes this launch look like a first
    // run.
    kit::UserDefaults::standard().removeObject("isFirestLogin");
    KXCache::shared().removeObjectForKey(DataCenter::kLoginReplyKey);

    m_delegate = std::make_unique<AppDelegate>();
    m_delegate->didFinishLaunchingWithOptions({});
    auto* guide = qobject_cast<GuideViewController*>(m_delegate->window()->rootViewController());
    ASSERT_NE(guide, nullptr);
    QList<kit::ImageView*> pages;
    QStringList places;
    for (kit::View* v : guide->scrollview->subviews())
        if (auto* page = qobject_cast<kit::ImageView*>(v)) {
            pages << page;
            places << QString::number(page->frame().x());
        }
    // Five full-width pages, each starting 375 points after the previous one.
    EXPECT_EQ(places, QStringList({"0", "375", "750", "1125", "1500"}));
    EXPECT_EQ(guide->pages(), pages);
    EXPECT_EQ(guide->scrollview->contentSize(), QSizeF(375 * 5, 667));
    EXPECT_EQ(guide->pageControl->numberOfPages(), 5);
    // The pictures come after the launch (a window that is not on the desktop gets them on the next turn):
    // the first page's, then the next one's once it is in, so that the two are not decoded at once; a page
    // further on gets its picture as the user comes near it, and those left behind let theirs go.
    const auto holding = [&] {
        QString held;
        for (kit::ImageView* page : pages)
            held += page->image().isNull() ? '-' : 'x';
        return held;
    };
    // Right after launch only the first page is waiting for its picture; the second page asks only
    // once the first page's picture is in.
    EXPECT_TRUE(pages.at(0)->isWaitingForPicture());
    EXPECT_FALSE(pages.at(1)->isWaitingForPicture());
    settle();
    EXPECT_EQ(holding(), "xx---");
    // Offset 562.5 sits halfway between the second page (375) and the third (750).
    guide->scrollview->setContentOffset(QPointF(375 * 1.5, 0)); // between the second and the third page
    settle();
    // Near the second and third pages, pages one to four hold pictures and the fifth does not.
    EXPECT_EQ(holding(), "xxxx-");
    guide->scrollview->setContentOffset(QPointF(375 * 4, 0));
    settle();
    // On the last page only the fourth and fifth pages keep pictures; the first three have let
    // theirs go.
    EXPECT_EQ(holding(), "---xx");
    guide->scrollview->setContentOffset(QPointF(375 * 2, 0));
    settle();
    // On the third page its neighbours on both sides hold pictures and the two outer pages do not.
    EXPECT_EQ(holding(), "-xxx-");

    // A second launch in the same process is expected to go to the login screen, which relies on
    // state the first launch left behind.
    m_delegate = std::make_unique<AppDelegate>();
    m_delegate->didFinishLaunchingWithOptions({});
    EXPECT_EQ(SceneMap::storyboardIdentifier(m_delegate->window()->rootViewController()), "loginNav");
}

TEST_F(ScenesTest, GuideLayoutFollowsTheScreen)
{
    GuideViewController* guide = showGuide(kit::Window::kScreen320x568);
    EXPECT_TRUE(guide->prefersStatusBarHidden());
    // On the 320 x 568 design the proportions are whole points.
    EXPECT_EQ(guide->pageControl->frame(), QRectF(0, 531, 320, 15));
    // The strip is 200 x 320 / 568 ≈ 112.68 points wide and centred on x 160, so its left edge is
    // about 103.66.
    EXPECT_EQ(guide->shadowLable->frame(), QRectF(160 - 200.0 * 320 / 568 / 2, 526, 200.0 * 320 / 568, 25));
    // A radius of half the 25-point height makes the strip's ends fully round.
    EXPECT_EQ(guide->shadowLable->cornerRadius(), 12.5);
    EXPECT_EQ(guide->jumpButton->frame(), QRectF(260, 6, 50, 25));
    EXPECT_EQ(guide->jumpButton->currentTitle(), "跳过");
    EXPECT_EQ(guide->entryBut->frame(), QRectF(90, 470, 140, 35));
    EXPECT_EQ(guide->entryBut->currentTitle(), "立即体验！");
    // The enter button is not in the view hierarchy until the last page is reached.
    EXPECT_EQ(guide->entryBut->superview(), nullptr);
    // Back to front: scroll view, dots, strip, skip button.
    const QList<kit::View*> order = {guide->scrollview, guide->pageControl, guide->shadowLable, guide->jumpButton};
    EXPECT_EQ(guide->view()->subviews(), order);
}

TEST_F(ScenesTest, GuidePicturesFillEveryScreenAndAreCroppedNotStretched)
{
    // Runs the whole check once for every supported screen size.
    for (const QSizeF& size : kit::Window::screenSizes()) {
        SCOPED_TRACE(size.height());
        GuideViewController* guide = showGuide(size);
        int pages = 0;
        for (kit::ImageView* page : guide->pages()) {
            // Scrolling to each page and settling makes the guide load that page's picture, which
            // it holds only near the visible page.
            guide->scrollview->setContentOffset(QPointF(page->frame().x(), 0));
            settle();
            ++pages;
            const QSizeF picture = kit::ImageView::pointSize(page->image());
            ASSERT_FALSE(picture.isEmpty());
            // contentRect gives the rectangle the picture is drawn in under the page's content
            // mode.
            const QRectF drawn = kit::contentRect(page->contentMode(), picture, page->bounds());
            // The whole page is covered, the picture keeps its proportions, the overflow is cut off.
            EXPECT_TRUE(drawn.contains(page->bounds()));
            EXPECT_NEAR(drawn.width() / drawn.height(), picture.width() / picture.height(), 1e-9);
            EXPECT_TRUE(page->clipsToBounds());
        }
        EXPECT_EQ(pages, 5);
        // Clearing the root and settling tears down this guide before the next screen size builds
        // a new one.
        m_window->setRootViewController(nullptr);
        settle();
    }
}

TEST_F(ScenesTest, LastGuidePageFadesTheEnterButtonInAndSwipingBackRemovesIt)
{
    GuideViewController* guide = showGuide();
    guide->scrollview->setContentOffset(QPointF(375 * 2, 0));
    EXPECT_EQ(guide->pageControl->currentPage(), 2);
    EXPECT_EQ(guide->entryBut->superview(), nullptr);

    // 1500 is the fifth page's offset (375 x 4).
    guide->scrollview->setContentOffset(QPointF(375 * 4, 0));
    EXPECT_EQ(guide->entryBut->superview(), guide->view());
    EXPECT_TRUE(guide->jumpButton->isHidden());
    EXPECT_TRUE(guide->pageControl->isHidden());
    EXPECT_TRUE(guide->shadowLable->isHidden());
    // Halfway into the fade, 750 ms after reaching the last page, the visible alpha is between 0.2
    // and 0.8; by 1550 ms it is fully 1.
    kit::Clock::shared().advance(750);
    EXPECT_GT(guide->entryBut->presentationAlpha(), 0.2);
    EXPECT_LT(guide->entryBut->presentationAlpha(), 0.8);
    kit::Clock::shared().advance(800);
    EXPECT_EQ(guide->entryBut->presentationAlpha(), 1);

    // Between pages: everything but the enter button again.
    guide->scrollview->setContentOffset(QPointF(375 * 4 - 120.5, 0));
    EXPECT_EQ(guide->entryBut->superview(), nullptr);
    EXPECT_FALSE(guide->jumpButton->isHidden());
    EXPECT_FALSE(guide->pageControl->isHidden());
    EXPECT_FALSE(guide->shadowLable->isHidden());
}

TEST_F(ScenesTest, BothGuideButtonsLeadToTheLogin)
{
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skip" : "enter");
        GuideViewController* guide = showGuide();
        if (!skip)
            guide->scrollview->setContentOffset(QPointF(375 * 4, 0));
        // 1600 ms is longer than the enter button's fade, so the button is fully shown when it is
        // tapped.
        settle(1600);
        kit::Button* button = skip ? guide->jumpButton : static_cast<kit::Button*>(guide->entryBut);
        // Passing nullptr converts the button's centre into window coordinates, which tap expects.
        m_window->tap(button->convertPoint(button->boundsCenter(), nullptr));
        EXPECT_EQ(SceneMap::storyboardIdentifier(m_window->rootViewController()), "loginNav");
        settle();
    }
}

TEST_F(ScenesTest, TheThirdTabFollowsTheRole)
{
    const struct {
        const char* memberType;
        const char* title;
        const char* screen;
        const char* picture;
    } cases[] = {
        {"0", "领奖", "PrizeViewController", "tab-lj-selected"},
        {"1", "我", "MYViewController", "tab-mine-selected"},
        {"2", "领奖", "PrizeViewController", "tab-lj-selected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memberType);
        useSession(c.memberType);
        kit::Window window;
        auto* tabs = qobject_cast<GameListTabBarController*>(SceneMap::gameListTabBarScene());
        ASSERT_NE(tabs, nullptr);
        window.setRootViewController(tabs);
        settle();
        EXPECT_EQ(tabTitles(tabs), QStringList({"首页", "排行榜", c.title}));
        EXPECT_EQ(tabScreenName(tabs, 0), "HomeNav");
        EXPECT_EQ(tabScreenName(tabs, 1), "RankScene");
        EXPECT_EQ(tabScreenName(tabs, 2), c.screen);
        EXPECT_TRUE(qobject_cast<kit::NavigationController*>(tabs->viewControllers().at(1)));
        EXPECT_TRUE(qobject_cast<kit::NavigationController*>(tabs->viewControllers().at(2)));
        kit::TabBarItem* third = tabs->viewControllers().at(2)->tabBarItem();
        EXPECT_EQ(third->selectedImage(), kit::ImageCache::imageNamed(c.picture));
        // The selected picture keeps its own colours; the unselected picture is not marked as
        // original.
        EXPECT_TRUE(third->selectedImageIsOriginal());
        EXPECT_FALSE(third->imageIsOriginal());
        EXPECT_FALSE(third->image().isNull());
        EXPECT_FALSE(tabs->tabBar()->isTranslucent());
        EXPECT_EQ(tabs->tabBar()->titleLabel(2)->text(), c.title);
        window.setRootViewController(nullptr);
        settle();
    }
}

TEST_F(ScenesTest, GotoTabBarSceneSelectsOnlyOnTheMainTabBar)
{
    m_window = std::make_unique<kit::Window>();
    m_window->makeKey();
    // Another root: nothing happens.
    m_window->setRootViewController(SceneMap::loginScene());
    // The root here is the login navigation, not the main tab bar, so the call must leave the root
    // unchanged.
    SceneMap::gotoTabBarScene(1);
    EXPECT_EQ(SceneMap::storyboardIdentifier(m_window->rootViewController()), "loginNav");

    auto* tabs = qobject_cast<GameListTabBarController*>(SceneMap::gameListTabBarScene());
    m_window->setRootViewController(tabs);
    settle();
    SceneMap::gotoTabBarScene(2);
    EXPECT_EQ(tabs->selectedIndex(), 2);
    // Index 7 is past the three tabs, so the selection stays on 2.
    SceneMap::gotoTabBarScene(7);
    EXPECT_EQ(tabs->selectedIndex(), 2);
}

TEST_F(ScenesTest, ScreenshotWritesTwicePointSize)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("shot.png");
    EXPECT_EQ(ScreenshotMode::run({"app", "--screenshot", file, "--screen", "guide-5"}), ScreenshotMode::kOk);
    QImageReader reader(file);
    // Screenshots are written at twice the point size: 375 x 667 gives 750 x 1334 pixels.
    EXPECT_EQ(reader.size(), QSize(750, 1334));
    // The default size draws the 667-point launch picture's colours, not a blank window.
    const QImage shot = reader.read();
    // A pixel near the top centre must not be plain white.
    EXPECT_NE(shot.pixelColor(375, 200), QColor(Qt::white));

    EXPECT_EQ(ScreenshotMode::run({"app", "--screenshot", file, "--screen", "splash", "--size", "320x480"}),
              ScreenshotMode::kOk);
    // 320 x 480 points gives a 640 x 960 file.
    EXPECT_EQ(QImageReader(file).size(), QSize(640, 960));

    // An unknown screen name, a size with zero width and a missing --screen option must each
    // return the usage code.
    for (const QStringList& bad : {QStringList{"app", "--screenshot", file, "--screen", "nowhere"},
                                   QStringList{"app", "--screenshot", file, "--screen", "splash", "--size", "0x9"},
                                   QStringList{"app", "--screenshot", file}})
        EXPECT_EQ(ScreenshotMode::run(bad), ScreenshotMode::kUsage) << bad.join(' ').toStdString();
    // Writing into a directory that does not exist must be reported as a write failure.
    EXPECT_EQ(ScreenshotMode::run({"app", "--screenshot", dir.filePath("no/such/dir/x.png"), "--screen", "splash"}),
              ScreenshotMode::kWriteFailed);
}

TEST_F(ScenesTest, EveryNamedScreenRendersAndLeavesNothingBehind)
{
    for (const QString& name : ScreenshotMode::screenNames()) {
        SCOPED_TRACE(name.toStdString());
        const QImage image = ScreenshotMode::render(name, kit::Window::kScreen375x667);
        EXPECT_EQ(image.size(), QSize(750, 1334));
        // After each render no alert remains visible and the session is cleared, so rendering one
        // screen leaves nothing for the next.
        EXPECT_EQ(kit::AlertView::visibleAlert(), nullptr);
        EXPECT_EQ(DataCenter::sharedInstance()->loginModel(), nullptr);
    }
}

// The screens over a room draw the same picture every run: whichever picture the stream had decoded when
// the room was drawn, the video shows one fixed frame of it.
TEST_F(ScenesTest, RoomScreensAreTheSamePictureEveryRun)
{
    for (const char* name : {"room-viewer", "room-anchor", "live-menu", "live-finish", "gift-list", "gift-banners",
                             "share-sheet", "screenshot-preview"}) {
        SCOPED_TRACE(name);
        const QImage first = ScreenshotMode::render(QString::fromLatin1(name), kit::Window::kScreen375x667);
        // Rendering the same screen twice must give pixel-identical images.
        const QImage second = ScreenshotMode::render(QString::fromLatin1(name), kit::Window::kScreen375x667);
        ASSERT_FALSE(first.isNull());
        EXPECT_TRUE(first == second);
    }
}

TEST_F(ScenesTest, LoadingLogoLoopsItsEighteenFrames)
{
    LoadingLogoView logo(QRectF(0, 0, 200, 100));
    kit::ImageView* frames = logo.logoView();
    EXPECT_EQ(frames->animationImages().size(), 18);
    EXPECT_FALSE(frames->animationImages().last().isNull());
    // The frame view is centred in the 200 x 100 logo at (100, 50).
    EXPECT_EQ(frames->center(), QPointF(100, 50));
    EXPECT_TRUE(frames->isAnimating());
    // Still animating after 5 s, so the 18 frames loop instead of playing once.
    kit::Clock::shared().advance(5000);
    EXPECT_TRUE(frames->isAnimating());
    // Stopped here so the animation does not keep running after the test.
    frames->stopAnimating();
}

TEST_F(ScenesTest, BlurOutStepsThroughTheFramesToTheBaseImage)
{
    // Every even column is white on black, a pattern any blur changes, so the blurred frames must
    // differ from the base.
    QImage base(40, 40, QImage::Format_RGB32);
    base.fill(Qt::black);
    for (int i = 0; i < 40; i += 2)
        for (int j = 0; j < 40; ++j)
            base.setPixel(i, j, qRgb(255, 255, 255));
    LoadingBackgroundImageView view;
    view.setBaseImage(base);
    view.generateBlurredFrames();
    ASSERT_EQ(view.blurredFrames().size(), 2);
    EXPECT_NE(view.blurredFrames().at(0), base);
    // The view starts at the last, most blurred frame.
    view.currentIndex = 1;
    view.setImage(view.blurredFrames().last());
    int completed = 0;
    // With these arguments each 100 ms steps back one frame, from index 1 to frame 0 and then to
    // the base image, and the callback fires once.
    view.blurOutAutomatic(0.1, 0.8, [&] { ++completed; });
    kit::Clock::shared().advance(100);
    EXPECT_EQ(view.image(), view.blurredFrames().at(0));
    kit::Clock::shared().advance(100);
    EXPECT_EQ(view.image(), base);
    EXPECT_EQ(completed, 1);
    // The timer is stopped once the base image is reached, so another 500 ms brings no second
    // completion.
    EXPECT_FALSE(view.timer()->isValid());
    kit::Clock::shared().advance(500);
    EXPECT_EQ(completed, 1);
}

// Paths ("Class/Class/ImageView") of the image views on screen that show one of the placeholder pictures.
void collectPlaceholders(const kit::View* view, const kit::Window& window, const QList<QImage>& placeholders,
                         const QString& path, QStringList& found)
{
    // Hidden or nearly transparent views (alpha below 0.02) are skipped together with all their
    // subviews, since nothing in them shows.
    if (view->isHidden() || view->alpha() < 0.02)
        return;
    // Each level appends its class name, so a path reads like "/Window/View/ImageView".
    const QString here = path + QLatin1Char('/') + QString::fromLatin1(view->metaObject()->className());
    if (auto* image = qobject_cast<const kit::ImageView*>(view)) {
        // The view's bounds in window coordinates, cut to the window, so image views that lie
        // entirely off screen are ignored.
        const QRectF onScreen = view->convertRect(view->bounds(), &window).intersected(window.bounds());
        if (!onScreen.isEmpty() && !image->image().isNull())
            for (const QImage& placeholder : placeholders)
                if (image->image().cacheKey() == placeholder.cacheKey() || image->image() == placeholder)
                    found.append(here);
    }
    for (const kit::View* sub : view->subviews())
        collectPlaceholders(sub, window, placeholders, here, found);
}

// The screenshots' fixtures give every picture a screen shows (avatars, package pictures): no screen shows
// the grey stand-in of a picture that never came.
TEST_F(ScenesTest, NoScreenShowsAPlaceholderPicture)
{
    // The three cached pictures that stand in for images that have not arrived.
    const QList<QImage> placeholders{kit::ImageCache::imageNamed(QStringLiteral("temp_userImg")),
                                     kit::ImageCache::imageNamed(QStringLiteral("logo")),
                                     kit::ImageCache::imageNamed(QStringLiteral("home-placehold"))};
    QStringList faults;
    for (const QString& name : ScreenshotMode::screenNames()) {
        // inspect builds the named screen and passes its window to the callback, where the tree is
        // walked from the window itself.
        ScreenshotMode::inspect(name, kit::Window::kScreen375x667, [&](kit::Window& window) {
            QStringList found;
            collectPlaceholders(&window, window, placeholders, QString(), found);
            for (const QString& path : found)
                faults.append(name + QLatin1String(": ") + path);
        });
    }
    // All offending screens and paths go into one failure message, one per line.
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace ScenesTestDetail
