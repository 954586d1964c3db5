#pragma once
#include "kit/Button.h"
#include "kit/View.h"

#include <QList>
#include <QPointer>

namespace kit::ButtonList {

// Takes the views out of their superviews, deletes them once control returns to the event loop and
// empties the list.
template <class V>
void discard(QList<V*>& views)
{
    for (V* v : views) {
        v->removeFromSuperview();
        v->deleteLater();
    }
    views.clear();
}

// A titled button whose tap runs owner->tapButton(index) while the owner lives.
template <class Owner>
Button* tapButton(Owner* owner, int index, const QString& title)
{
    auto* b = new Button();
    b->setTitle(title);
    b->addTarget(ControlEventTouchUpInside, [self = QPointer<Owner>(owner), index](Button*) {
        if (self)
            self->tapButton(index);
    });
    return b;
}

// A hairline between buttons that lets touches through.
inline View* separator(const QColor& color)
{
    auto* line = new View();
    line->setBackgroundColor(color);
    line->setUserInteractionEnabled(false);
    return line;
}

} // namespace kit::ButtonList
