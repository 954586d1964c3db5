/*
 * Checks each screen listed by the bullfight and three-cards screenshot sets against the screens
 * `ScreenshotMode` registers. It renders each one at four phone sizes and confirms the shared
 * login and configuration models remain the same objects afterwards.
 */
#include "App/DataCenter.h"
#include "App/ScreenshotMode.h"
#include "Game/Bullfight/BullfightScreenshots.h"
#include "Game/ThreeCards/ThreeCardsScreenshots.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace CardGameScreensTestCases {

// Every card-game screen renders at each phone size and leaves the session and configuration as they were.
TEST(CardGameScreens, RenderAtEveryPhoneSizeAndLeaveNothingBehind)
{
    const QStringList registered = ScreenshotMode::screenNames();
    const QStringList names = BullfightScreenshots::screenNames() + ThreeCardsScreenshots::screenNames();
    ConfigModel* config = DataCenter::sharedInstance()->configModel();
    LoginModel* session = DataCenter::sharedInstance()->loginModel();
    for (const QString& name : names) {
        EXPECT_TRUE(registered.contains(name)) << name.toStdString();
        for (const QSizeF& size : {kit::Window::kScreen320x480, kit::Window::kScreen320x568, kit::Window::kScreen375x667,
                                   kit::Window::kScreen414x736}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(name).arg(size.width()).toStdString());
            const QImage image = ScreenshotMode::render(name, size);
            // Renders come out at twice the point size: 375×667 gives 750×1334 pixels.
            EXPECT_EQ(image.size(), (size * 2).toSize());
            // Pointer comparison: a render must not swap in its own session or configuration
            // model.
            EXPECT_EQ(DataCenter::sharedInstance()->loginModel(), session);
            EXPECT_EQ(DataCenter::sharedInstance()->configModel(), config);
            // Flushes objects queued with `deleteLater` by the render before the next size is
            // drawn.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

} // namespace CardGameScreensTestCases
