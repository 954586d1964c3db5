#pragma once
#include <QColor>

namespace kit {
class View;
}

// A pulsing glow around a view: its shadow, in a colour, breathing between full and 0.6 opacity.
class Glow {
public:
    static inline const QString kAnimationKey = QStringLiteral("shadowOpacity");

    // Sets the glow (replacing an earlier one): for a round view of width w a shadow shape 1.25 w wide
    // centred on it, otherwise the view's rectangle grown by the corner radius r; radius 5, opacity
    // pulsing from 1 to 0.6 over 0.9 s, back and forth, without end.
    static void addGlow(kit::View* view, const QColor& color, bool isCircle, qreal cornerRadius);
    // Clears the shadow colour and stops the pulse.
    static void removeGlow(kit::View* view);
};
