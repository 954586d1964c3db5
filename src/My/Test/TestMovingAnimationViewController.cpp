/*
 * Shows three coloured 70-by-70 blocks and a button under them. Tapping the button runs show,
 * which hands each block to bounce. Bounce chains two scale animations under one key: the spring
 * is added only from the shrink's completion.
 */
#include "My/Test/TestMovingAnimationViewController.h"

#include "kit/Animation.h"
#include "kit/Button.h"
#include "kit/View.h"

TestMovingAnimationViewController::TestMovingAnimationViewController(QObject* parent) : kit::ViewController(parent) {}

void TestMovingAnimationViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    const QList<QColor> colours{QColor(231, 76, 60), QColor(46, 204, 113), QColor(52, 152, 219)};
    for (int i = 0; i < colours.size(); ++i) {
        // The blocks are 95 apart, so i = 0, 1, 2 gives x = 30, 125, 220.
        auto* block = new kit::View(QRectF(30 + 95 * i, 120, 70, 70), view());
        block->setBackgroundColor(colours.at(i));
        block->setCornerRadius(8);
        m_views.append(block);
    }
    m_showButton = new kit::Button(QRectF(30, 230, 260, 40), view());
    m_showButton->setTitle(QStringLiteral("弹一下"));
    m_showButton->setTitleColor(Qt::white);
    m_showButton->setBackgroundColor(QColor(60, 120, 200));
    m_showButton->setCornerRadius(4);
    // Weak pointer, so a tap after the controller is gone does nothing.
    const QPointer<TestMovingAnimationViewController> self(this);
    m_showButton->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->show();
    });
}

void TestMovingAnimationViewController::bounce(kit::View* view)
{
    if (!view)
        return;
    auto* shrink = new kit::BasicAnimation();
    shrink->keyPath = QStringLiteral("transform.scale");
    shrink->to = kShrunkScale;
    shrink->duration = kShrinkSeconds;
    const QPointer<kit::View> target(view);
    // The spring-back is added only when the shrink ran to its end and the view still exists. A
    // shrink that ends unfinished leaves the view without the spring back.
    shrink->completion = [target](bool finished) {
        if (!finished || !target)
            return;
        auto* spring = new kit::SpringAnimation();
        spring->keyPath = QStringLiteral("transform.scale");
        spring->to = 1.0;
        spring->bounciness = kSpringBounciness;
        target->addAnimation(spring, kScaleAnimation);
    };
    // The spring uses the same key, so it takes over that slot once the shrink is done.
    view->addAnimation(shrink, kScaleAnimation);
}

void TestMovingAnimationViewController::show()
{
    for (kit::View* view : std::as_const(m_views))
        bounce(view);
}
