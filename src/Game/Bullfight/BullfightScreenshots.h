#pragma once
#include <QString>
#include <QStringList>

namespace kit {
class Window;
}

// The bullfight screens that `app --screenshot` can render: the anchor's table in the first betting phase,
// a viewer's table in the raise phase, and the showdown with both hands and their types.
class BullfightScreenshots {
public:
    static void registerScreens();
    static QStringList screenNames();
    static bool build(const QString& name, kit::Window& window);
    static void tearDown();
};
