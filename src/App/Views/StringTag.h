#pragma once
#include <QString>

namespace kit {
class View;
}

// Text tags of views and the search for the view that has the keyboard.
class StringTag {
public:
    static QString stringTag(const kit::View* view);
    static void setStringTag(kit::View* view, const QString& tag);
    // The first view below view (depth first, in subview order; not view itself) carrying the tag.
    static kit::View* viewWithStringTag(const kit::View* view, const QString& tag);
    // view itself when it is the first responder, else the first responder within its subtree, else nullptr.
    static kit::View* findFirstResponder(kit::View* view);
};
