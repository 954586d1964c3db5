#pragma once
#include <QString>

// The home storyboard "Home": its navigation "HomeNav" (root: the lobby) and the anchor list
// "AnchorListViewController", registered with the layout registry.
class HomeStoryboard {
public:
    static inline const QString kName = QStringLiteral("Home");
    static inline const QString kNavigationIdentifier = QStringLiteral("HomeNav");
    static inline const QString kAnchorListIdentifier = QStringLiteral("AnchorListViewController");
    // Registers the screens (again after the registry was cleared); cheap to repeat.
    static void registerLayouts();
};
