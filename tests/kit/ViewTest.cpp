#include "kit/View.h"
#include "kit/Window.h"

#include <QGraphicsScene>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace ViewTestCases {

using kit::View;

void expectNear(const QPointF& a, const QPointF& b, double eps = 1e-6)
{
    EXPECT_NEAR(a.x(), b.x(), eps);
    EXPECT_NEAR(a.y(), b.y(), eps);
}

void expectNear(const QRectF& a, const QRectF& b, double eps = 1e-6)
{
    EXPECT_NEAR(a.x(), b.x(), eps);
    EXPECT_NEAR(a.y(), b.y(), eps);
    EXPECT_NEAR(a.width(), b.width(), eps);
    EXPECT_NEAR(a.height(), b.height(), eps);
}

TEST(View, FrameBoundsAndCenterAgreeWithoutTransform)
{
    View v(QRectF(10, 20, 200, 100));
    expectNear(v.frame(), QRectF(10, 20, 200, 100));
    expectNear(v.bounds(), QRectF(0, 0, 200, 100));
    expectNear(v.center(), QPointF(110, 70));
    v.setCenter(QPointF(0, 0));
    expectNear(v.frame(), QRectF(-100, -50, 200, 100));
    v.setBounds(QRectF(5, 5, 40, 20)); // size changes about the centre; origin scrolls content only
    expectNear(v.frame(), QRectF(-20, -10, 40, 20));
}

TEST(View, ConvertsBetweenNestedTransformedAndScrolledViews)
{
    View root(QRectF(0, 0, 375, 667));
    auto* parent = new View(QRectF(10, 20, 200, 100), &root);
    auto* child = new View(QRectF(10, 10, 20, 20), parent);
    auto* other = new View(QRectF(300, 300, 50, 50), &root);

    parent->setTransformScale(2, 2);
    // The frame of a transformed view is the box around it, scaled about the centre (110, 70).
    expectNear(parent->frame(), QRectF(-90, -30, 400, 200));
    // Child's origin: (10,10) - parent's centre (100,50) = (-90,-40), scaled by 2, around (110,70).
    expectNear(child->convertPoint(QPointF(0, 0), &root), QPointF(-70, -10));
    expectNear(child->convertPointFrom(QPointF(-70, -10), &root), QPointF(0, 0));
    expectNear(child->convertRect(QRectF(0, 0, 20, 20), &root), QRectF(-70, -10, 40, 40));
    // Between siblings of different parents, through the window coordinates.
    const QPointF inOther = child->convertPoint(QPointF(10, 10), other);
    expectNear(other->convertPoint(inOther, child), QPointF(10, 10));
    expectNear(inOther, QPointF(-50 - 300, 10 - 300));

    // A quarter turn clockwise: the child's origin relative to the centre (-180,-80) turns to (80,-180).
    parent->setLayerTransform(kit::ViewTransform::makeRotation(M_PI / 2));
    expectNear(child->convertPoint(QPointF(0, 0), nullptr), QPointF(110 + 40, 70 - 90));

    // The bounds origin scrolls the subviews.
    parent->setLayerTransform(kit::ViewTransform::identity());
    parent->setBounds(QRectF(0, 30, 200, 100));
    expectNear(child->convertPoint(QPointF(0, 0), nullptr), QPointF(20, 0));
    // The item tree draws where the model says.
    expectNear(child->mapToScene(QPointF(0, 0)), QPointF(20, 0));
}

TEST(View, AlphaAppliesToTheSubtreeAndIsClamped)
{
    View parent(QRectF(0, 0, 100, 100));
    auto* child = new View(QRectF(0, 0, 10, 10), &parent);
    parent.setAlpha(0.5);
    child->setAlpha(0.5);
    EXPECT_DOUBLE_EQ(child->effectiveOpacity(), 0.25);
    child->setAlpha(3);
    EXPECT_DOUBLE_EQ(child->alpha(), 1.0);
    parent.setHidden(true);
    EXPECT_FALSE(child->isVisible());
}

// Window (375 x 667) holding: back (full screen), passive (interaction off, covers the top half),
// card (20,400,200,200) with button (10,10,50,50) and overhang (180,180,80,80) reaching outside card,
// ghost (alpha 0) and hidden views over the card's lower part.
class HitTest : public ::testing::Test {
public:
    void SetUp() override
    {
        back = new View(QRectF(0, 0, 375, 667), &window);
        passive = new View(QRectF(0, 0, 375, 300), &window);
        passive->setUserInteractionEnabled(false);
        passiveChild = new View(QRectF(0, 0, 100, 100), passive);
        card = new View(QRectF(20, 400, 200, 200), &window);
        button = new View(QRectF(10, 10, 50, 50), card);
        overhang = new View(QRectF(180, 180, 80, 80), card);
        ghost = new View(QRectF(20, 500, 200, 50), &window);
        ghost->setAlpha(0);
        hidden = new View(QRectF(20, 550, 200, 50), &window);
        hidden->setHidden(true);
    }
    kit::Window window;
    View *back, *passive, *passiveChild, *card, *button, *overhang, *ghost, *hidden;
};

TEST_F(HitTest, FindsTheDeepestViewThatTakesTouches)
{
    struct Case {
        QPointF point;
        View* HitTest::*expected;
        const char* why;
    };
    const Case cases[] = {
        {{50, 50}, &HitTest::back, "interaction off passes the touch (and its subviews') to what lies below"},
        {{40, 420}, &HitTest::button, "deepest view"},
        {{100, 480}, &HitTest::card, "the card itself around its subviews"},
        {{210, 590}, &HitTest::overhang, "inside card and overhang"},
        {{250, 610}, &HitTest::back, "overhang outside its superview's bounds is not hit"},
        {{100, 520}, &HitTest::card, "alpha 0 is transparent to touches"},
        {{100, 570}, &HitTest::card, "hidden views take nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window.hitTest(c.point), this->*(c.expected)) << c.why;
    EXPECT_EQ(window.hitTest(QPointF(-5, 10)), nullptr);
}

TEST(View, TagSearchIsDepthFirstInSubviewOrder)
{
    View root;
    auto* a = new View(QRectF(), &root);
    auto* a1 = new View(QRectF(), a);
    auto* a1x = new View(QRectF(), a1);
    auto* b = new View(QRectF(), &root);
    auto* b1 = new View(QRectF(), b);
    root.setTag(7);
    a1x->setTag(3);
    b->setTag(3);
    b1->setTag(9);
    EXPECT_EQ(root.viewWithTag(7), &root);
    EXPECT_EQ(root.viewWithTag(3), a1x); // a grandchild comes before a later sibling
    EXPECT_EQ(root.viewWithTag(9), b1);
    EXPECT_EQ(root.viewWithTag(42), nullptr);

    root.setStringTag(QStringLiteral("self"));
    a1->setStringTag(QStringLiteral("x"));
    b->setStringTag(QStringLiteral("x"));
    EXPECT_EQ(root.viewWithStringTag(QStringLiteral("x")), a1);
    EXPECT_EQ(root.viewWithStringTag(QStringLiteral("self")), nullptr); // the view itself is not tested
}

class FillingView : public View {
public:
    using View::View;
    int layouts = 0;
    View* content = new View(QRectF(), this);
    void layoutSubviews() override
    {
        ++layouts;
        content->setFrame(bounds().adjusted(5, 5, -5, -5));
    }
};

TEST(View, LaysOutAfterSizeChangesAndOnRequest)
{
    FillingView v(QRectF(0, 0, 100, 50));
    View::layoutPendingViews();
    EXPECT_EQ(v.layouts, 1); // a new view is laid out once
    expectNear(v.content->frame(), QRectF(5, 5, 90, 40));

    v.setFrame(QRectF(0, 0, 200, 50));
    EXPECT_EQ(v.layouts, 1); // deferred to the next pass
    View::layoutPendingViews();
    EXPECT_EQ(v.layouts, 2);
    expectNear(v.content->frame(), QRectF(5, 5, 190, 40));

    v.setCenter(QPointF(300, 300)); // moving does not lay out
    v.setNeedsLayout();
    v.setNeedsLayout();
    v.layoutIfNeeded();
    v.layoutIfNeeded();
    View::layoutPendingViews();
    EXPECT_EQ(v.layouts, 3);
}

TEST(View, SubviewOrderDecidesStackingAndHitOrder)
{
    View root(QRectF(0, 0, 100, 100));
    auto make = [&root] { return new View(QRectF(0, 0, 100, 100), &root); };
    View* a = make();
    View* b = make();
    View* c = make();
    auto order = [&root] { return root.subviews(); };
    root.insertSubview(c, 0);
    EXPECT_EQ(order(), (QList<View*>{c, a, b}));
    root.insertSubviewAbove(c, a);
    EXPECT_EQ(order(), (QList<View*>{a, c, b}));
    root.insertSubviewBelow(b, a);
    EXPECT_EQ(order(), (QList<View*>{b, a, c}));
    root.bringSubviewToFront(b);
    root.sendSubviewToBack(c);
    EXPECT_EQ(order(), (QList<View*>{c, a, b}));
    EXPECT_EQ(root.hitTest(QPointF(50, 50)), b);
    // Qt draws in the same order.
    const auto items = root.childItems();
    QList<View*> drawn;
    for (QGraphicsItem* i : items)
        drawn << static_cast<View*>(i);
    std::stable_sort(drawn.begin(), drawn.end(), [](View* x, View* y) { return x->zValue() < y->zValue(); });
    EXPECT_EQ(drawn, order());

    // Moving to another superview leaves the first; an ancestor cannot become a subview.
    View other;
    other.addSubview(a);
    EXPECT_EQ(order(), (QList<View*>{c, b}));
    EXPECT_EQ(a->superview(), &other);
    a->addSubview(&other);
    EXPECT_EQ(other.superview(), nullptr);

    std::unique_ptr<View> detached(b);
    b->removeFromSuperview();
    EXPECT_EQ(order(), (QList<View*>{c}));
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(b->parentItem(), nullptr);
}

// A higher stacking level stays above its siblings however they are added or raised later; within a level
// the subview order decides, for drawing and for touches alike.
TEST(View, ZPositionKeepsLevelsInOrder)
{
    View root(QRectF(0, 0, 100, 100));
    auto make = [&root] { return new View(QRectF(0, 0, 100, 100), &root); };
    View* a = make();
    View* top = make();
    top->setZPosition(2);
    View* b = make();
    auto order = [&root] { return root.subviews(); };
    EXPECT_EQ(order(), (QList<View*>{a, b, top}));
    root.bringSubviewToFront(a);
    root.insertSubview(make(), 3);
    View* late = order().at(2);
    EXPECT_EQ(order(), (QList<View*>{b, a, late, top}));
    View* middle = make();
    middle->setZPosition(1);
    root.insertSubviewAbove(b, top);
    root.exchangeSubviews(0, 4);
    EXPECT_EQ(order(), (QList<View*>{a, late, b, middle, top}));
    EXPECT_EQ(root.hitTest(QPointF(50, 50)), top);
    top->setHidden(true);
    EXPECT_EQ(root.hitTest(QPointF(50, 50)), middle);
    // Lowered to level 0 it goes to the bottom of that level's run; raised, to the top of the new one.
    middle->setZPosition(0);
    EXPECT_EQ(order(), (QList<View*>{middle, a, late, b, top}));
    a->setZPosition(3);
    EXPECT_EQ(order().last(), a);
    QList<View*> drawn;
    for (QGraphicsItem* i : root.childItems())
        drawn << static_cast<View*>(i);
    std::stable_sort(drawn.begin(), drawn.end(), [](View* x, View* y) { return x->zValue() < y->zValue(); });
    EXPECT_EQ(drawn, order());
}

TEST(View, WindowOfAViewFollowsItsSuperviews)
{
    kit::Window window;
    View* v = new View(QRectF(0, 0, 10, 10));
    auto* child = new View(QRectF(), v);
    EXPECT_EQ(child->window(), nullptr);
    window.addSubview(v);
    EXPECT_EQ(child->window(), &window);
    EXPECT_EQ(child->scene(), window.graphicsScene());
    v->removeFromSuperview();
    EXPECT_EQ(child->window(), nullptr);
    EXPECT_EQ(child->scene(), nullptr);
    delete v;
}

} // namespace ViewTestCases
