#pragma once
#include "kit/ViewController.h"

#include <QList>
#include <QPointer>

namespace kit {
class Button;
class View;
}

// A press-like bounce for a few coloured blocks: each shrinks to 0.9 and springs back to full size. The
// button under the blocks bounces them all. No menu opens this screen.
class TestMovingAnimationViewController : public kit::ViewController {
    Q_OBJECT
public:
    static inline const QString kScaleAnimation = QStringLiteral("scaleAnimation");
    static constexpr qreal kShrunkScale = 0.9;
    static constexpr double kShrinkSeconds = 0.2;
    static constexpr double kSpringBounciness = 20;

    Q_INVOKABLE explicit TestMovingAnimationViewController(QObject* parent = nullptr);

    const QList<QPointer<kit::View>>& views() const { return m_views; }
    kit::Button* showButton() const { return m_showButton; }

    // Shrinks the view's scale to 0.9 in 0.2 s; once that has run to its end, springs it back to 1. Both
    // run under the key "scaleAnimation".
    static void bounce(kit::View* view);
    // Bounces every view of the list, in order.
    void show();

protected:
    void viewDidLoad() override;

private:
    QList<QPointer<kit::View>> m_views;
    QPointer<kit::Button> m_showButton;
};
