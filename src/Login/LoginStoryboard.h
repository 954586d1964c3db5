#pragma once
#include <QString>

// The login storyboard: its navigation "loginNav" (root: the social login screen, no bar), the phone
// login screen "RegViewController", and the backdrop view "ZVLoginBackgroundView", registered with the
// layout registry under the storyboard name "Login".
class LoginStoryboard {
public:
    static inline const QString kName = QStringLiteral("Login");
    static inline const QString kNavigationIdentifier = QStringLiteral("loginNav");

    // Registers the screens and the backdrop view (again after the registry was cleared); cheap to repeat.
    static void registerLayouts();
};
