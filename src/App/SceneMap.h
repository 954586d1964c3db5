#pragma once
#include <QString>
#include <functional>

namespace kit {
class ViewController;
}

// Makes the application's main screens: from a storyboard (by identifier), from a nib or by class name,
// through the kit's layout registry. A storyboard's screens register through the loader the application
// installs for it at launch (setStoryboardLoader), run before each of its screens is made. A screen whose
// factory is not registered yet comes as a plain white page saying "敬请期待", whose objectName is the class
// (or storyboard identifier) it stands for.
class SceneMap {
public:
    // What a screen that is not built yet says.
    static inline const QString kComingSoonText = QStringLiteral("敬请期待");

    static kit::ViewController* loginScene();
    static kit::ViewController* homeScene();
    static kit::ViewController* gameListTabBarScene();
    static kit::ViewController* liveProtocolScene();
    static kit::ViewController* myScene();
    static kit::ViewController* prizeScene();
    static kit::ViewController* GeneralWebScene();
    static kit::ViewController* GuideScene();
    static kit::ViewController* roomScene();
    static kit::ViewController* rankScene();
    static kit::ViewController* chargeScene();

    // Installs the function that registers a storyboard's screens with the layout registry (none removes it).
    static void setStoryboardLoader(const QString& storyboard, std::function<void()> registerLayouts);

    // The storyboard's screen with that identifier, or its initial screen for an empty identifier.
    static kit::ViewController* viewControllerFromStoryboard(const QString& storyboard, const QString& identifier);
    // A new screen of that class.
    static kit::ViewController* viewControllerWithClass(const QString& className);
    // Selects a tab of the window's root screen (the main tab bar).
    static void gotoTabBarScene(int index);

    // The name a screen made here stands for: the storyboard identifier it was made from ("loginNav"),
    // else its class name.
    static QString sceneName(const kit::ViewController* scene);
    // The storyboard identifier a screen was made from (the storyboard's name for its initial screen), also
    // for placeholders; empty for screens made by class.
    static QString storyboardIdentifier(const kit::ViewController* scene);
};
