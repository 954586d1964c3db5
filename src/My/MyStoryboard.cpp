#include "My/MyStoryboard.h"

#include "My/GeneralWebViewController.h"
#include "kit/LayoutRegistry.h"

void MyStoryboard::registerLayouts()
{
    const QString web = QStringLiteral("GeneralWebViewController");
    if (!kit::LayoutRegistry::hasScreen(kName, web))
        kit::LayoutRegistry::registerScreen(kName, web, [] { return new GeneralWebViewController; });
}
