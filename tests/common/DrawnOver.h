#pragma once
#include "kit/View.h"

// Whether a is drawn over b: a view over its ancestors; otherwise the later (or higher in zPosition) of their
// branches under the nearest view that holds both.
inline bool drawnOver(kit::View* a, kit::View* b)
{
    if (a->isDescendantOfView(b))
        return true;
    for (kit::View* up = a; up->superview(); up = up->superview()) {
        kit::View* holder = up->superview();
        if (!b->isDescendantOfView(holder))
            continue;
        kit::View* other = b;
        while (other->superview() != holder)
            other = other->superview();
        if (other == up)
            return false;
        if (up->zPosition() != other->zPosition())
            return up->zPosition() > other->zPosition();
        return holder->subviews().indexOf(up) > holder->subviews().indexOf(other);
    }
    return false;
}
