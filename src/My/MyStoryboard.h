#pragma once
#include <QString>

namespace kit {
class ViewController;
}

// The "my" storyboard: the screens made by identifier ("MYViewController", "SettingViewController",
// "FeedbackViewController", the web page screen "GeneralWebViewController") and the my tab's screens made by class name (RankScene, PrizeViewController,
// MyPrizeViewController, PublicListViewController, GSCropViewController, AboutUsViewController), registered
// with the layout registry. Screens of the storyboard that are not built yet come as placeholders.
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
