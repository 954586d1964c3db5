#pragma once
#include <QString>

namespace kit {
class ViewController;
}

// How the my tab's screens open one another: screens of the "my" storyboard by identifier, and pushes on
// the caller's navigation stack.
class MyTabNavigation {
public:
    static inline const QString kStoryboard = QStringLiteral("MyStoryboard");

    // The storyboard's screen with that identifier (a placeholder page while it is not built).
    static kit::ViewController* instantiate(const QString& identifier);
    // Pushes next, animated, on from's navigation stack, hiding the bottom bar while it is shown when asked;
    // a screen of the VQViewController base goes through go_next (it learns who pushed it). Without a
    // navigation stack next is deleted.
    static void push(kit::ViewController* from, kit::ViewController* next, bool hidesBottomBar = true);
};
