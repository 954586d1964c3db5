/*
 * Shows a white scene with the "guide-4" image in a 10 by 10 frame at (100, 100). A basic
 * animation, added under kAnimationKey, drives its bounds size from 10 by 10 to 100 by 100.
 */
#include "My/Test/TestExercisePopViewController.h"

#include "kit/Animation.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"

TestExercisePopViewController::TestExercisePopViewController(QObject* parent) : KXScene(parent) {}

void TestExercisePopViewController::viewDidLoad()
{
    KXScene::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    auto* image = new kit::ImageView(QRectF(100, 100, 10, 10), view());
    image->setImage(kit::ImageCache::imageNamed(QStringLiteral("guide-4")));
    auto* grow = new kit::BasicAnimation;
    // keyPath names the animated property; from and to are its start and end sizes.
    grow->keyPath = QStringLiteral("bounds.size");
    grow->from = QSizeF(10, 10);
    grow->to = QSizeF(100, 100);
    image->addAnimation(grow, kAnimationKey);
}
