#pragma once
#include <QString>

// The "my" storyboard's screens that exist so far: the web page screen "GeneralWebViewController",
// registered with the layout registry under the storyboard name "MyStoryboard". Its other screens stay
// placeholders until they are built.
class MyStoryboard {
public:
    static inline const QString kName = QStringLiteral("MyStoryboard");
    // Registers the screens (again after the registry was cleared); cheap to repeat.
    static void registerLayouts();
};
