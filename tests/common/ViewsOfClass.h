#pragma once
#include "kit/View.h"

#include <QList>
#include <functional>

// The views of class T under root, root included, at any depth; with shownOnly, none that is hidden or
// transparent, nor any under one.
template <typename T> QList<T*> viewsOfClass(kit::View* root, bool shownOnly = false)
{
    QList<T*> found;
    std::function<void(kit::View*)> walk = [&](kit::View* v) {
        if (shownOnly && (v->isHidden() || v->alpha() <= 0.01))
            return;
        if (auto* t = qobject_cast<T*>(v))
            found.append(t);
        for (kit::View* sub : v->subviews())
            walk(sub);
    };
    walk(root);
    return found;
}
