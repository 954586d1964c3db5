#include "App/DataCenter.h"
#include "App/ScreenshotMode.h"
#include "Game/Framework/GameScreenshots.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace GameScreensTestCases {

// Each game screen of the screenshot mode renders at a phone size and leaves the session and the
// configuration as they were.
TEST(GameScreens, RenderAndLeaveNothingBehind)
{
    GameScreenshots::registerScreens();
    const QStringList names = ScreenshotMode::screenNames();
    ConfigModel* config = DataCenter::sharedInstance()->configModel();
    for (const QString& name : GameScreenshots::screenNames()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(names.contains(name));
        const QImage image = ScreenshotMode::render(name, kit::Window::kScreen320x480);
        EXPECT_EQ(image.size(), QSize(640, 960));
        EXPECT_EQ(DataCenter::sharedInstance()->loginModel(), nullptr);
        EXPECT_EQ(DataCenter::sharedInstance()->configModel(), config);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace GameScreensTestCases
