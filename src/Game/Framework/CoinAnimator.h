#pragma once
#include <QPointF>
#include <QString>
#include <functional>

namespace kit {
class ImageView;
class View;
}

// Sends a stream of coins from one point to another of a view (for example from the win pop-up into the
// balance): all coins grow in place together, then leave one after another 0.1 s apart and vanish where
// they land.
class CoinAnimator {
public:
    static inline const QString kCoinImage = QStringLiteral("game_chips_icon.png");
    static inline const QString kCoinSound = QStringLiteral("FlyGoldSeriaSound.mp3");
    static inline const QString kScaleBegin = QStringLiteral("scaleBegin");
    static inline const QString kMove = QStringLiteral("move");
    static inline const QString kScaleEnd = QStringLiteral("scaleEnd");
    static inline const QString kFadeOut = QStringLiteral("fadeOut");

    // completion gets the superview once the last coin has gone; nothing at all for a count below 1.
    static void flyCoin(int count, kit::View* superView, const QPointF& startPosition, const QPointF& endPosition,
                        std::function<void(kit::View* superView)> completion);
    // A new coin picture.
    static kit::ImageView* coinView();
    // Shrinks the view to nothing and fades it out together (under the two keys), then removes it from its
    // superview and runs done.
    static void vanish(kit::View* view, double seconds, const QString& scaleKey, const QString& fadeKey,
                       std::function<void()> done = {});
};
