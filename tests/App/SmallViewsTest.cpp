/*
 * Checks small app views inside a WindowFixture window whose shared clock moves only when a case
 * calls advance, so animations, timers and delayed work run at exact times. The cases cover the
 * ring progress tween, pixels of drawn views, the round avatar view, plain and line-style segment
 * controls, the three-page ad carousel with its timer, and the keyboard observer fed by
 * kit::Keyboard notifications. Taps go through the window's touch path after pending layout, so
 * frames are current before a tap point is computed.
 */
#include "App/Views/GradientView.h"
#include "App/Views/HMSegmentControl.h"
#include "App/Views/KXCircleView.h"
#include "App/Views/OPARUAdView.h"
#include "App/Views/StringTag.h"
#include "App/Views/UnderLineButton.h"
#include "App/Views/UserView.h"
#include "App/Views/YBTKeyboard.h"
#include "App/Views/YBTStrokeLabel.h"

#include "Utils/AppColor.h"
#include "kit/ActivityIndicator.h"
#include "kit/Application.h"
#include "kit/Button.h"
#include "kit/Clock.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Keyboard.h"
#include "kit/Label.h"
#include "kit/NotificationCenter.h"
#include "kit/PageControl.h"
#include "kit/Timer.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPointer>
#include <gtest/gtest.h>
#include "App/WindowFixture.h"
#include "common/TestSupport.h"
#include <memory>
#include <vector>

namespace SmallViewsTestCases {

// A window of the default size on a stepped clock; views under test go into its root view.
class SmallViews : public WindowFixture {
protected:
    // Moves the shared clock forward by ms milliseconds; this step is what makes tweens, carousel
    // timers and keyboard hide notices fire.
    static void advance(qint64 ms) { kit::Clock::shared().advance(ms); }
    // Taps the centre of a view, through the window's touch path.
    void tapOn(kit::View* view)
    {
        // Views added since the last layout may still have stale frames, and without this the tap
        // point could miss the view.
        kit::View::layoutPendingViews();
        // Converting to a null view gives the point in window coordinates, which is what tap
        // expects.
        m_window->tap(view->convertPoint(view->boundsCenter(), nullptr));
    }
    // Compares only red, green and blue, each within tolerance, and ignores alpha. With the
    // default 12, (190, 5, 3) counts as near (200, 0, 0).
    static bool near(const QColor& a, const QColor& b, int tolerance = 12)
    {
        return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
            && qAbs(a.blue() - b.blue()) <= tolerance;
    }

};

// ---- ring progress -------------------------------------------------------------------------------------

TEST_F(SmallViews, CircleViewStrokeEndWithAndWithoutAnimation)
{
    // Six rings in all: each target is set once directly and once animated, always starting from
    // 0.2.
    for (double target : {0.0, 0.5, 1.0}) {
        for (bool animated : {false, true}) {
            SCOPED_TRACE(testing::Message() << "target " << target << " animated " << animated);
            auto* ring = new KXCircleView(QRectF(0, 0, 132, 132), m_root);
            EXPECT_DOUBLE_EQ(ring->strokeEnd(), 1.0); // the whole ring until an end is set
            // A non-animated start at 0.2 gives the tween a known starting point, so the share of
            // the way done can be computed.
            ring->setStrokeEnd(0.2, false);
            ring->setStrokeEnd(target, animated);
            // progress holds the target at once, even while the drawn strokeEnd is still moving.
            EXPECT_DOUBLE_EQ(ring->progress(), target);
            if (!animated) {
                EXPECT_DOUBLE_EQ(ring->strokeEnd(), target);
                EXPECT_TRUE(ring->animationKeys().isEmpty());
            } else {
                EXPECT_EQ(ring->animationKeys(), QStringList {KXCircleView::kStrokeAnimationKey});
                advance(500);
                // Ease in: after half the time less than half of the way is done.
                const double done = (ring->strokeEnd() - 0.2) / (target - 0.2);
                // For target 1.0 a strokeEnd of 0.4 at 500 ms gives done 0.25, which lies inside
                // the range. For target 0.0 the divisor is -0.2, so the sign still works out.
                EXPECT_GT(done, 0.05);
                EXPECT_LT(done, 0.5);
                advance(600);
                // By 1100 ms in all the tween is over and rests exactly on the target.
                EXPECT_DOUBLE_EQ(ring->strokeEnd(), target);
            }
            // Removes each ring before the next pass, so the six rings do not pile up in the root
            // view.
            ring->removeFromSuperviewAndDelete();
        }
    }
}

TEST_F(SmallViews, CircleViewLaterChangeReplacesTheRunningOne)
{
    auto* ring = new KXCircleView(QRectF(0, 0, 100, 100), m_root);
    ring->setStrokeEnd(0, false);
    ring->setStrokeEnd(1, true);
    advance(300);
    ring->setStrokeEnd(0.25, true);
    // The second animated change replaces the running tween under the same key instead of adding
    // another one.
    EXPECT_EQ(ring->animationKeys().size(), 1);
    advance(1100);
    EXPECT_DOUBLE_EQ(ring->strokeEnd(), 0.25);

    // A change without animation ends a running tween: the ring stays where it was put.
    ring->setStrokeEnd(1, true);
    advance(200);
    // A direct set cancels the tween that started 200 ms earlier, and the extra 1100 ms do not
    // move it.
    ring->setStrokeEnd(0, false);
    advance(1100);
    EXPECT_DOUBLE_EQ(ring->strokeEnd(), 0.0);
    EXPECT_DOUBLE_EQ(ring->progress(), 0.0);
}

// ---- drawn views ---------------------------------------------------------------------------------------

TEST_F(SmallViews, DrawnViewsPaintWhatTheyPromise)
{
    // Gradient from the start colour at the top to the end colour at the bottom.
    GradientView gradient(QRectF(0, 0, 40, 100), QColor(200, 0, 0), QColor(0, 0, 200));
    // At scale 1 the snapshot is 40x100 pixels, so rows 0 and 99 are the top and bottom edges.
    const QImage g = gradient.snapshotImage(1);
    EXPECT_TRUE(near(g.pixelColor(20, 0), QColor(200, 0, 0)));
    EXPECT_TRUE(near(g.pixelColor(20, 99), QColor(0, 0, 200)));

    // Outlined text: the outline in the main colour around the text colour; colour and shadow stay set.
    YBTStrokeLabel label(QRectF(0, 0, 120, 40));
    label.setText(QStringLiteral("888"));
    label.setFont(kit::Font::boldSystemFont(30));
    label.setTextColor(Qt::white);
    label.setShadowOffset(QPointF(1, 1));
    // At scale 2 the snapshot is 240x80 pixels.
    const QImage l = label.snapshotImage(2);
    int outline = 0, fill = 0;
    for (int y = 0; y < l.height(); ++y) {
        for (int x = 0; x < l.width(); ++x) {
            const QColor c = l.pixelColor(x, y);
            // Skips pixels that are not fully opaque, such as anti-aliased edges and any
            // see-through background, so only solid colour is counted.
            if (c.alpha() < 250)
                continue;
            // A pixel may count toward neither total. More than 50 pixels of each colour means
            // both the outline and the fill were drawn.
            outline += near(c, AppColor::mainColor(), 20);
            fill += near(c, Qt::white, 10);
        }
    }
    EXPECT_GT(outline, 50);
    EXPECT_GT(fill, 50);
    EXPECT_EQ(label.textColor(), QColor(Qt::white));
    EXPECT_EQ(label.shadowOffset(), QPointF(1, 1));

    // Underline: 2 points below the title, one point wider on each side, in the current title colour.
    UnderLineButton button(QRectF(0, 0, 80, 40));
    button.setTitle(QStringLiteral("充值"));
    button.setTitleColor(QColor(254, 183, 59));
    button.setTitleColor(QColor(0, 0, 255), kit::ControlStateSelected);
    // Lays the button out, so the title label's frame and the underline are final before they are
    // compared.
    button.layoutIfNeeded();
    const QRectF title = button.titleLabel()->frame();
    const QLineF line = button.underline();
    EXPECT_DOUBLE_EQ(line.y1(), title.bottom() + 2);
    EXPECT_DOUBLE_EQ(line.x1(), title.left() - 1);
    EXPECT_DOUBLE_EQ(line.x2(), title.right() + 1);
    // The snapshot is at scale 2, so point coordinates are doubled. It looks at five rows around
    // the line in the title's centre column: a line at y 30 gives rows 58 to 62.
    const auto underlined = [&](const QColor& color) {
        const QImage b = button.snapshotImage(2);
        const int x = int(title.center().x() * 2);
        for (int y = int(line.y1() * 2) - 2; y <= int(line.y1() * 2) + 2; ++y) {
            if (near(b.pixelColor(x, y), color, 40))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(underlined(QColor(254, 183, 59)));
    button.setSelected(true);
    EXPECT_TRUE(underlined(QColor(0, 0, 255)));
    // Once the button is selected, the underline takes the selected title colour and the normal
    // colour is gone from it.
    EXPECT_FALSE(underlined(QColor(254, 183, 59)));
}

TEST_F(SmallViews, UserViewIsRoundShowsThePlaceholderAndHasOneSpinner)
{
    auto* user = new UserView(QRectF(10, 10, 60, 60), m_root);
    kit::ImageView* image = user->imageView();
    // The image fills the 60x60 view. A corner radius of half its width, together with clipping,
    // makes it round.
    EXPECT_EQ(image->frame(), QRectF(0, 0, 60, 60));
    EXPECT_DOUBLE_EQ(image->cornerRadius(), 30);
    EXPECT_TRUE(image->clipsToBounds());
    EXPECT_DOUBLE_EQ(image->borderWidth(), 2);
    EXPECT_EQ(image->contentMode(), kit::ContentMode::ScaleAspectFill);

    user->setBorderColor(Qt::red);
    user->setBorderWidth(3);
    EXPECT_EQ(image->borderColor(), QColor(Qt::red));
    EXPECT_DOUBLE_EQ(image->borderWidth(), 3);

    user->setImageURL(testsupport::closedBase() + QStringLiteral("/avatar.png"));
    EXPECT_EQ(user->imageURL(), testsupport::closedBase() + QStringLiteral("/avatar.png"));
    // Right after a new address is set, the image view shows the placeholder picture.
    EXPECT_EQ(image->image(), kit::ImageCache::imageNamed(UserView::kPlaceholder));
    EXPECT_FALSE(image->image().isNull());

    // The spinner is made only by startLoading, and stopLoading before that does nothing.
    EXPECT_EQ(user->activityIndicator(), nullptr);
    user->stopLoading(); // nothing to stop yet
    user->startLoading();
    kit::ActivityIndicator* spinner = user->activityIndicator();
    ASSERT_NE(spinner, nullptr);
    user->startLoading();
    // A second startLoading reuses the spinner it already made instead of adding another one.
    EXPECT_EQ(user->activityIndicator(), spinner);
    // The spinner sits at the middle of the 60x60 bounds.
    EXPECT_EQ(spinner->center(), QPointF(30, 30));
    EXPECT_TRUE(spinner->isAnimating());
    user->stopLoading();
    EXPECT_FALSE(spinner->isAnimating());
}

// ---- segmented control ---------------------------------------------------------------------------------

struct Trigger {
    // Index of the segment that was tapped.
    int index;
    // Order handed to the closure: 0 for a plain segment, 2 for descending and 1 for ascending.
    int order;
    // The defaulted equality lets whole vectors of triggers be compared in one expectation.
    bool operator==(const Trigger&) const = default;
};

TEST_F(SmallViews, PlainSegmentControlTapsAndSortArrows)
{
    std::vector<Trigger> triggers;
    // The list {2} gives only the third segment a sort arrow.
    auto* control = new HMSegmentControl(QRectF(10, 100, 301, 30), {"日榜", "周榜", "总榜"}, {2},
                                         [&](int index, int order) { triggers.push_back({index, order}); }, m_root);
    // The requested height of 30 becomes 44. The x, y and width are kept.
    EXPECT_EQ(control->frame(), QRectF(10, 100, 301, 44));
    ASSERT_EQ(control->segmentsArray().size(), 3);
    // The 301-point width is split into three segments, and the middle one starts at 101 and is
    // 101 wide.
    EXPECT_EQ(control->segmentsArray()[1]->frame(), QRectF(101, 0, 101, 44));
    // No segment is selected until the first tap or selectIndex.
    EXPECT_EQ(control->selectedIndex(), -1);
    const QImage asc = kit::ImageCache::imageNamed(HMSegmentControl::kAscendingPicture);
    const QImage desc = kit::ImageCache::imageNamed(HMSegmentControl::kDescendingPicture);
    ASSERT_FALSE(asc.isNull());
    kit::Button* arrowButton = control->segmentsArray()[2];
    // The arrow segment starts with the descending picture, while the plain segments have no
    // picture.
    EXPECT_EQ(arrowButton->imageForState(kit::ControlStateNormal), desc);
    EXPECT_TRUE(control->segmentsArray()[0]->imageForState(kit::ControlStateNormal).isNull());

    // Each step gives the segment to tap, the triggers the closure must receive, and the order the
    // arrow shows afterwards.
    const struct {
        int tap;
        std::vector<Trigger> adds; // what the closure hears
        int arrowOrder;            // the arrow shown afterwards
    } steps[] = {
        {0, {{0, 0}}, 2},
        {0, {}, 2}, // the selected plain segment again: nothing
        {1, {{1, 0}}, 2},
        {2, {{2, 2}}, 2}, // first tap keeps the descending arrow
        {2, {{2, 1}}, 1}, // then it flips on every tap
        {2, {{2, 2}}, 2},
        {0, {{0, 0}}, 2},
    };
    for (const auto& s : steps) {
        triggers.clear();
        tapOn(control->segmentsArray()[s.tap]);
        EXPECT_EQ(triggers, s.adds) << "tap " << s.tap;
        EXPECT_EQ(control->selectedIndex(), s.tap);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(control->segmentsArray()[i]->isSelected(), i == s.tap);
        EXPECT_EQ(control->arrowOrderAt(2), s.arrowOrder);
        // An order of 1 shows the ascending picture and any other order shows the descending one.
        // The same picture is set for the normal and selected states.
        const QImage shown = s.arrowOrder == 1 ? asc : desc;
        for (unsigned state : {kit::ControlStateNormal, kit::ControlStateSelected})
            EXPECT_EQ(arrowButton->imageForState(state), shown);
    }

    // selectIndex runs no closure and ignores indexes outside the buttons.
    triggers.clear();
    // Both indexes are outside the three buttons, so the selection stays on 0 from the last step.
    control->selectIndex(3);
    control->selectIndex(-1);
    EXPECT_EQ(control->selectedIndex(), 0);
    control->selectIndex(1);
    EXPECT_EQ(control->selectedIndex(), 1);
    EXPECT_TRUE(triggers.empty());
}

TEST_F(SmallViews, LineSegmentControlSlidesItsUnderline)
{
    std::vector<Trigger> triggers;
    HMSegmentControl* control = HMSegmentControl::initLineStyleWithFrame(
        QRectF(0, 60, 300, 50), {"送出礼物", "收到礼物", "财富榜"}, QColor(), QColor(), QColor(255, 0, 0),
        [&](int index, int order) { triggers.push_back({index, order}); }, m_root);
    // The line style forces the height to 40 and clips its content.
    EXPECT_EQ(control->frame(), QRectF(0, 60, 300, 40));
    EXPECT_TRUE(control->clipsToBounds());
    const auto& buttons = control->segmentsArray();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0]->titleColorForState(kit::ControlStateNormal), QColor(220, 220, 220));
    EXPECT_EQ(buttons[0]->titleColorForState(kit::ControlStateSelected), QColor(Qt::white));
    EXPECT_EQ(buttons[0]->imageForState(kit::ControlStateSelected), kit::ImageCache::imageNamed("send_present_sec"));
    EXPECT_EQ(buttons[1]->imageForState(kit::ControlStateNormal), kit::ImageCache::imageNamed("getMoney_img_nor"));
    EXPECT_TRUE(buttons[2]->imageForState(kit::ControlStateNormal).isNull()); // "…榜" has no icon

    kit::View* holder = control->imgViewSelected();
    kit::View* line = control->underlineView();
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(line, nullptr);
    const qreal titleWidth = QFontMetricsF(kit::Font::systemFont(17)).horizontalAdvance(QStringLiteral("送出礼物"));
    // The underline is as wide as the first title in the 17-point system font, but never wider
    // than a 100-point segment (300 / 3).
    EXPECT_DOUBLE_EQ(line->width(), qMin<qreal>(100, titleWidth));
    EXPECT_DOUBLE_EQ(line->frame().y(), 36);
    // The underline is centred on the first segment, at the middle of its first 100 points. It
    // sits at y 36 inside the 40-point control.
    EXPECT_DOUBLE_EQ(line->center().x(), 50);
    EXPECT_EQ(line->backgroundColor(), QColor(255, 0, 0));
    EXPECT_EQ(holder->center(), buttons[0]->center());

    control->selectIndex(2);
    // After 150 ms the holder's drawn position is between the first and third segments; its model
    // center is already set.
    advance(150);
    const qreal midway = holder->presentationCenter().x();
    EXPECT_GT(midway, buttons[0]->center().x());
    EXPECT_LT(midway, buttons[2]->center().x());
    // By 350 ms the slide has ended on the third segment. Because selectIndex was used, the
    // closure was not called.
    advance(200);
    EXPECT_EQ(holder->presentationCenter(), buttons[2]->center());
    EXPECT_TRUE(triggers.empty());

    tapOn(buttons[1]);
    EXPECT_EQ(triggers, (std::vector<Trigger> {{1, 0}}));
    // Tapping the segment that is already selected calls the closure no second time.
    tapOn(buttons[1]);
    EXPECT_EQ(triggers.size(), 1u);
}

// ---- carousel ------------------------------------------------------------------------------------------

struct AdTaps : RUAdViewDelegate {
    // Records each index the carousel reports for a tap, in order.
    std::vector<int> taps;
    void adView(OPARUAdView*, int index) override { taps.push_back(index); }
};

// Builds the addresses ad0.png, ad1.png and so on under testsupport::closedBase.
QStringList adAddresses(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << testsupport::closedBase() + QStringLiteral("/ad%1.png").arg(i);
    return out;
}

TEST_F(SmallViews, CarouselOfOnePictureHasNoTimerAndNoPages)
{
    auto* ad = new OPARUAdView(QRectF(0, 0, 375, 150));
    ad->setData(adAddresses(1));
    m_root->addSubview(ad);
    // With one picture there is nothing to turn: no timer, no page dots, and the same picture on
    // all three pages, with the view scrolled to the middle page.
    EXPECT_FALSE(ad->isTimerRunning());
    EXPECT_EQ(ad->pageControl()->numberOfPages(), 0);
    for (int tag : {OPARUAdView::kLeftPageTag, OPARUAdView::kMiddlePageTag, OPARUAdView::kRightPageTag})
        EXPECT_EQ(ad->pageView(tag)->imageURL(), QUrl(ad->data().first()));
    EXPECT_EQ(ad->scrollView()->contentOffset(), QPointF(375, 0));
}

TEST_F(SmallViews, CarouselTurnsEveryFourSecondsAndWrapsBothWays)
{
    auto* ad = new OPARUAdView(QRectF(0, 0, 375, 150));
    AdTaps delegate;
    ad->setDelegate(&delegate);
    const QStringList pictures = adAddresses(3);
    ad->setData(pictures);
    m_root->addSubview(ad); // loads itself on the way in

    // Checks which pictures fill the left, middle and right pages. The middle index must equal
    // sIndex and the current page dot, and the view must be back on the middle page at offset 375.
    const auto shows = [&](int left, int middle, int right) {
        EXPECT_EQ(ad->pageView(OPARUAdView::kLeftPageTag)->imageURL(), QUrl(pictures[left]));
        EXPECT_EQ(ad->pageView(OPARUAdView::kMiddlePageTag)->imageURL(), QUrl(pictures[middle]));
        EXPECT_EQ(ad->pageView(OPARUAdView::kRightPageTag)->imageURL(), QUrl(pictures[right]));
        EXPECT_EQ(ad->sIndex(), middle);
        EXPECT_EQ(ad->pageControl()->currentPage(), middle);
        EXPECT_EQ(ad->scrollView()->contentOffset(), QPointF(375, 0));
    };
    // The page dots are 45x25 at the bottom-left, so 150 - 25 gives y 125.
    EXPECT_EQ(ad->pageControl()->frame(), QRectF(0, 125, 45, 25));
    EXPECT_EQ(ad->pageControl()->numberOfPages(), 3);
    EXPECT_FALSE(ad->pageControl()->isUserInteractionEnabled());
    EXPECT_EQ(ad->scrollView()->contentSize(), QSizeF(3 * 375, 150));
    EXPECT_TRUE(ad->isTimerRunning());
    // The carousel starts on picture 0, with the last picture (2) on the left and picture 1 on the
    // right.
    shows(2, 0, 1);

    advance(4000);
    // The timer fires at 4000 ms. At 4350 ms the view has scrolled to the right page at offset
    // 750, but the pages are not yet refilled.
    advance(350); // scrolled to the right page, not refilled yet
    EXPECT_EQ(ad->scrollView()->contentOffset(), QPointF(750, 0));
    EXPECT_EQ(ad->sIndex(), 0);
    // At 4400 ms the pages shift by one and the offset returns to 375, so each later turn takes
    // another 4400 ms.
    advance(50);
    shows(0, 1, 2);
    advance(4400);
    shows(1, 2, 0);
    advance(4400);
    shows(2, 0, 1); // from the last back to the first

    // A drag that comes to rest on the left page goes back one, wrapping to the last.
    ad->scrollView()->setContentOffset(QPointF(0, 0));
    ad->scrollViewDidEndDecelerating(ad->scrollView());
    shows(1, 2, 0);
    EXPECT_TRUE(ad->isTimerRunning());

    tapOn(ad->pageView(OPARUAdView::kMiddlePageTag));
    // After the drag the middle page shows picture 2, which is the index the delegate receives for
    // the tap.
    EXPECT_EQ(delegate.taps, std::vector<int> {2});
}

TEST_F(SmallViews, CarouselTimerStopsWhenHiddenOrGoneAndNeverKeepsTheView)
{
    auto* page = new kit::View(QRectF(0, 0, 375, 300), m_root);
    auto* ad = new OPARUAdView(QRectF(0, 0, 375, 150));
    ad->setData(adAddresses(2));
    page->addSubview(ad);
    ASSERT_TRUE(ad->isTimerRunning());

    // The timer runs only while the carousel is attached and neither it nor any ancestor is
    // hidden. Each step checks one of these changes.
    const struct {
        const char* what;
        std::function<void()> change;
        bool running;
    } steps[] = {
        {"hidden", [&] { ad->setHidden(true); }, false},
        {"shown", [&] { ad->setHidden(false); }, true},
        {"page hidden", [&] { page->setHidden(true); }, false},
        {"page shown", [&] { page->setHidden(false); }, true},
        {"removed", [&] { ad->removeFromSuperview(); }, false},
        {"added again", [&] { page->addSubview(ad); }, true},
    };
    for (const auto& s : steps) {
        s.change();
        EXPECT_EQ(ad->isTimerRunning(), s.running) << s.what;
    }

    // While hidden nothing turns.
    ad->setHidden(true);
    advance(9000);
    // 9000 ms would be two turns, but while hidden the carousel stays on picture 0.
    EXPECT_EQ(ad->sIndex(), 0);
    ad->setHidden(false);

    // Destroyed in the middle of a turn: the timer and the pending refill go with it.
    advance(4000);
    // QPointer becomes null when the timer object is destroyed, which shows the timer goes with
    // the view.
    QPointer<kit::Timer> timer(ad->timer());
    delete ad;
    EXPECT_TRUE(timer.isNull());
    advance(10000);
    // Running the clock on after the delete must find no refill still pending. The deleted
    // carousel is also gone from the page's subviews.
    EXPECT_TRUE(page->subviews().isEmpty());
}

// ---- keyboard and first responder ---------------------------------------------------------------------

struct KeyboardEvent {
    // True for an appearance or frame change, false for a disappearance.
    bool appear;
    // Count of appearances so far, as passed to the appear closure.
    unsigned index;
    double height;
    // Change in keyboard height since the last event; it is negative when the keyboard gets
    // shorter.
    double increment;
    bool operator==(const KeyboardEvent&) const = default;
};

TEST_F(SmallViews, KeyboardObserverHandsMovementsToItsClosures)
{
    auto* form = new kit::View(QRectF(0, 0, 375, 667), m_root);
    // The field is nested two levels below form, so findFirstResponder has to search the whole
    // subtree.
    auto* field = new kit::View(QRectF(20, 300, 200, 30), new kit::View(QRectF(0, 0, 375, 600), form));
    auto* other = new kit::View(QRectF(0, 0, 10, 10), m_root);

    std::vector<KeyboardEvent> events;
    auto keyboard = std::make_unique<YBTKeyboard>();
    keyboard->animateWhenKeyboardAppear = [&](unsigned index, double height, double increment) {
        events.push_back({true, index, height, increment});
    };
    keyboard->animateWhenKeyboardDisappear = [&](double height) { events.push_back({false, 0, height, 0}); };
    // Posts a keyboard frame change the way the system keyboard does, with begin and end frames, a
    // duration and a curve.
    const auto postFrameChange = [](const QRectF& begin, const QRectF& end) {
        kit::NotificationCenter::defaultCenter().post(kit::Keyboard::kWillChangeFrameNotification, {},
                                                      {{kit::Keyboard::kFrameBeginKey, begin},
                                                       {kit::Keyboard::kFrameEndKey, end},
                                                       {kit::Keyboard::kAnimationDurationKey, 0.25},
                                                       {kit::Keyboard::kAnimationCurveKey, 7}});
    };
    const qreal h = kit::Keyboard::kHeight;
    // shown is the keyboard at the bottom of the 667-point screen, and taller is the same keyboard
    // grown 36 points upward.
    const QRectF shown(0, 667 - h, 375, h);
    const QRectF taller(0, 667 - h - 36, 375, h + 36);

    kit::Keyboard::shared().becomeFirstResponder(field, {});
    EXPECT_EQ(StringTag::findFirstResponder(form), field);
    EXPECT_EQ(StringTag::findFirstResponder(field), field);
    EXPECT_EQ(StringTag::findFirstResponder(other), nullptr);
    // The first appearance has index 0 and an increment equal to the whole height, because it
    // grows from nothing.
    EXPECT_EQ(events, (std::vector<KeyboardEvent> {{true, 0, h, h}}));

    postFrameChange(shown, taller);
    // A frame change whose begin and end are equal produces no event.
    postFrameChange(taller, taller); // changes nothing
    EXPECT_EQ(events, (std::vector<KeyboardEvent> {{true, 0, h, h}, {true, 1, h + 36, 36}}));
    // Two appearances have been handled, so the next one will get index 2.
    EXPECT_EQ(keyboard->appearPostIndex(), 2u);

    events.clear();
    kit::Keyboard::shared().resignFirstResponder(field);
    // The frame change comes before "will hide", as on the phone: the last word is the disappearance.
    EXPECT_EQ(events, (std::vector<KeyboardEvent> {{true, 2, h, -36}, {false, 0, h, 0}}));
    // Hiding resets the count to 0, but the stored info still says Disappear until the hide
    // finishes.
    EXPECT_EQ(keyboard->appearPostIndex(), 0u);
    EXPECT_EQ(keyboard->keyboardInfo()->action, unsigned(YBTKeyboardInfo::Disappear));
    // The did-hide notice after 300 ms clears the stored info, setting action back to Appear and
    // frameEnd to a null frame.
    advance(300); // did-hide drops what was stored
    EXPECT_EQ(keyboard->keyboardInfo()->action, unsigned(YBTKeyboardInfo::Appear));
    EXPECT_TRUE(keyboard->keyboardInfo()->frameEnd.isNull());
    EXPECT_EQ(StringTag::findFirstResponder(form), nullptr);

    // In the background nothing is handled; in the foreground the count starts again at 0.
    events.clear();
    // While the app is in the background, show and hide produce no events, and after coming back
    // the count starts again at 0.
    kit::Application::shared().setApplicationState(kit::Application::State::Background);
    kit::Keyboard::shared().becomeFirstResponder(field, {});
    kit::Keyboard::shared().resignFirstResponder(field);
    advance(300);
    kit::Application::shared().setApplicationState(kit::Application::State::Active);
    EXPECT_TRUE(events.empty());
    kit::Keyboard::shared().becomeFirstResponder(field, {});
    EXPECT_EQ(events, (std::vector<KeyboardEvent> {{true, 0, h, h}}));

    // Released, it hears nothing more.
    keyboard.reset();
    kit::Keyboard::shared().resignFirstResponder(field);
    advance(300);
    EXPECT_EQ(events.size(), 1u);
}

} // namespace SmallViewsTestCases
