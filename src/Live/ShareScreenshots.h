#pragma once
#include <QString>
#include <QStringList>

// The sharing screens that `app --screenshot` can render, in a viewer's room: the share sheet of the share
// button ("share-sheet") and the preview of a screenshot taken in the room ("screenshot-preview").
class ShareScreenshots {
public:
    // Adds these screens to the screenshot mode.
    static void registerScreens();
    static QStringList screenNames();
};
