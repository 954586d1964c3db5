#pragma once
#include <QPointF>
#include <QString>
#include <functional>

namespace kit {
class View;
}

// Moves, scales and fades pop-ups in and out with keyed spring and tween animations. Positions are points
// in the superview's coordinates and move the view's centre. A new animation under a key replaces the one
// running under that key on the same view.
//
// A completion gets the animated view, held weakly meanwhile: nullptr when the view is gone by the time the
// animation ends. It runs when the animation ends, finished or not (replaced, removed, view destroyed).
class ViewAnimator {
public:
    using Completion = std::function<void(kit::View* view)>;

    static inline const QString kPositionAnimation = QStringLiteral("positionAnimation");
    static inline const QString kScaleAnimation = QStringLiteral("scaleAnimation");
    static inline const QString kOffscreenAnimation = QStringLiteral("offscreenAnimation");
    static inline const QString kFade = QStringLiteral("fade");
    static inline const QString kShareAnimation = QStringLiteral("shareAnimation");

    // Tween length and curve when none is named.
    static constexpr double kDefaultDuration = 0.4;
    static constexpr double kDismissDuration = 0.5;
    static constexpr double kShareDuration = 0.25;
    static constexpr double kPositionBounciness = 10;
    static constexpr double kScaleBounciness = 20;

    // A spring of the position to the point (bounciness 10) and a spring of the scale from 1.2 wide and 1.4
    // high back to the view's own scale (bounciness 20); completion when the position spring ends.
    static void showUp(kit::View* view, const QPointF& toPosition, Completion completion = {});
    // The same with the scale starting at 1.1 by 1.1.
    static void moveViewCenter(kit::View* view, const QPointF& to, Completion completion = {});
    // A tween of the position to the point over 0.4 s.
    static void showUpStraight(kit::View* view, const QPointF& toPosition, Completion completion = {});
    // A tween of the position to the point over 0.5 s.
    static void dismiss(kit::View* view, const QPointF& toPosition, Completion completion = {});
    // A tween of the alpha from 1 to 0 over 0.4 s; nothing at all for a missing view.
    static void fadeOut(kit::View* view, Completion completion = {});
    // A spring of the scale from 0 by 0 to 1 by 1 (bounciness 20). The completion is not called.
    static void showUpWithScale(kit::View* view, Completion completion = {});
    // A tween of the position from one point to another over 0.25 s. The completion is not called.
    static void showUpWithShareView(kit::View* view, const QPointF& fromPosition, const QPointF& toPosition,
                                    Completion completion = {});
};
