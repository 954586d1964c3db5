#pragma once
#include "kit/LayoutRegistry.h"

#include <QObject>
#include <QString>

namespace kit {
class ViewController;
}

// Loads the views and screens that layouts (nibs and storyboards) stand for: each layout is a factory of
// kit::LayoutRegistry, and a nib holds one top-level object, the object made by the factory registered
// under the nib's name.
class VQNibLoad {
public:
    // The top-level object at index of the named nib: the nib's object for index 0, else nullptr.
    static QObject* load_with_name(const QString& name, int index);
    static QObject* load_first_with_name(const QString& name);
    // A new screen of the storyboard with that identifier.
    static kit::ViewController* load_from_storyboard_with_storyboard_name(const QString& storyboard,
                                                                          const QString& storyboard_id);
    // The first object of the nib named like the class T (a view or a screen), or nullptr.
    template <typename T> static T* load_nib()
    {
        return kit::LayoutRegistry::create<T>(QString::fromLatin1(T::staticMetaObject.className()));
    }
};
