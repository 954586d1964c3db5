#pragma once
#include <QString>

namespace kit {
class ViewController;
}

// The "my" storyboard: the account and wallet screens made by identifier ("PayViewController",
// "BindPhoneViewController", "PersonalInfoViewCtl", "AccountViewController"), and the screens and views that
// other screens make by class or nib name (the recharge list, the withdrawal screen, the signature editor,
// the two pickers), registered with the layout registry.
class MyStoryboard {
public:
    static inline const QString kName = QStringLiteral("MyStoryboard");

    // Registers the screens (again after the registry was cleared); cheap to repeat.
    static void registerLayouts();

    // A screen of this storyboard by identifier.
    static kit::ViewController* instantiate(const QString& identifier);
    // Pushes next on from's navigation stack (go_next for screens of that base); deletes next when from has no
    // navigation controller.
    static void push(kit::ViewController* from, kit::ViewController* next, bool animated = true);
};
