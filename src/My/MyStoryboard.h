#pragma once
#include <QString>

namespace kit {
class ViewController;
}

// The "my" storyboard, registered with the layout registry: the screens made by identifier (the my page
// "MYViewController", "SettingViewController", "FeedbackViewController", the web page screen
// "GeneralWebViewController", and the account and wallet screens "PayViewController", "BindPhoneViewController",
// "PersonalInfoViewCtl", "AccountViewController"), and the screens and views made by class name (rankings,
// prizes, my prizes, the paged lists, the image viewer, about, the recharge list, the withdrawal screen, the
// signature editor, the two pickers). Screens of the storyboard that are not built yet come as placeholders.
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
