#include "RoomFixture.h"

#include "App/DataCenter.h"
#include "App/Model/CommonConfig.h"
#include "App/Model/ConfigModel.h"
#include "App/Model/ZVLiveItem.h"
#include "App/WindowFixture.h"
#include "Live/HaveShareViewController.h"
#include "Live/RoomScene.h"
#include "Live/ScreenShotView.h"
#include "Live/ShareView.h"
#include "common/TestSupport.h"
#include "devserver/http/World.h"
#include "App/ScreenshotMode.h"
#include "kit/Application.h"
#include "kit/Clock.h"
#include "kit/NotificationCenter.h"
#include "kit/Button.h"
#include "kit/ImageView.h"
#include "kit/Settings.h"
#include "sdk/LocalSocialHub.h"
#include "common/StandIn.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace ScreenshotShareTestCases {

using testsupport::waitUntil;

QList<ScreenShotView*> previews(kit::Window& window)
{
    QList<ScreenShotView*> found;
    for (kit::View* v : window.subviews())
        if (auto* preview = qobject_cast<ScreenShotView*>(v))
            found.append(preview);
    return found;
}

kit::Button* cancelButton(ShareView* sheet)
{
    for (kit::View* v : sheet->shareContentView->subviews())
        if (auto* button = qobject_cast<kit::Button*>(v); button && button->titleForState(kit::ControlStateNormal) == ShareView::kCancel)
            return button;
    return nullptr;
}

void flush()
{
    kit::Clock::shared().runUntilIdle(5000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ScreenshotShare : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        m_hub = m_hubStandIn.emplace().get();
        kit::Settings::shared().setOverride("social.shareRecord", m_dir.filePath("shares.jsonl"));
        kit::Settings::shared().setOverride("social.installed", QStringList {"qq", "wechat", "weibo"});
        auto* config = new ConfigModel;
        config->common_config = new CommonConfig;
        config->common_config->setParent(config);
        config->common_config->share_msg = QStringLiteral("快来看直播");
        config->common_config->share_title = QStringLiteral("精彩直播");
        DataCenter::sharedInstance()->setConfigModel(config);
        m_screen = new HaveShareViewController;
        m_window->setRootViewController(m_screen);
    }
    void TearDown() override
    {
        DataCenter::sharedInstance()->setConfigModel(nullptr);
        kit::Settings::shared().clearOverrides();
        WindowFixture::TearDown();
        m_hubStandIn.reset();
    }

    QTemporaryDir m_dir;
    std::optional<testsupport::StandIn<sdk::SocialHub, sdk::LocalSocialHub>> m_hubStandIn;
    sdk::LocalSocialHub* m_hub = nullptr;
    QPointer<HaveShareViewController> m_screen;
};

// Turned on twice, one screenshot still makes one preview; a later screenshot replaces it; "off" does not
// stop the observation, stopping does.
TEST_F(ScreenshotShare, ObservesOnceAndReplacesThePreview)
{
    kit::Application::shared().userDidTakeScreenshot();
    EXPECT_TRUE(previews(*m_window).isEmpty());

    m_screen->setEnableScreenshot(true, "7", "http://res.test/a.png");
    m_screen->setEnableScreenshot(true, "8", "http://res.test/b.png");
    m_screen->setEnableScreenshot(false, "9", "x");
    EXPECT_EQ(m_screen->live_id, "8");
    EXPECT_EQ(m_screen->imageURLStr, "http://res.test/b.png");

    kit::Application::shared().userDidTakeScreenshot();
    flush();
    ASSERT_EQ(previews(*m_window).size(), 1);
    QPointer<ScreenShotView> first = previews(*m_window).at(0);
    EXPECT_EQ(first->frame(), QRectF(QPointF(0, 0), m_window->screenSize()));
    EXPECT_EQ(first->screenshotImageView->image().size(), (m_window->screenSize() * 2).toSize());
    // The whole shot shows, none of it cropped.
    EXPECT_EQ(first->screenshotImageView->contentMode(), kit::ContentMode::ScaleAspectFit);

    kit::Application::shared().userDidTakeScreenshot();
    flush();
    ASSERT_EQ(previews(*m_window).size(), 1);
    EXPECT_TRUE(first.isNull());

    m_screen->removeScreenShotView();
    m_screen->stopScreenshotObservation();
    kit::Application::shared().userDidTakeScreenshot();
    flush();
    EXPECT_TRUE(previews(*m_window).isEmpty());
}

// From the preview's share area the sheet opens with the preview hidden; cancelling removes both; a platform
// shares the screen's image address with the configured texts and takes both away.
TEST_F(ScreenshotShare, SheetFromThePreviewSharesOrRemovesIt)
{
    m_screen->setEnableScreenshot(true, "7", "22");
    kit::Application::shared().userDidTakeScreenshot();
    ASSERT_EQ(previews(*m_window).size(), 1);
    QPointer<ScreenShotView> preview = previews(*m_window).at(0);
    preview->tapShareView();
    ASSERT_NE(m_screen->shareView, nullptr);
    EXPECT_TRUE(preview->isHidden());
    QPointer<ShareView> sheet = m_screen->shareView.data();
    EXPECT_EQ(sheet->superview(), m_screen->view());

    cancelButton(sheet)->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    flush();
    EXPECT_TRUE(preview.isNull());
    EXPECT_TRUE(sheet.isNull());
    EXPECT_TRUE(previews(*m_window).isEmpty());

    kit::Application::shared().userDidTakeScreenshot();
    previews(*m_window).at(0)->tapShareView();
    sheet = m_screen->shareView.data();
    auto* qzone = qobject_cast<kit::Button*>(sheet->shareContentView->viewWithTag(303));
    ASSERT_NE(qzone, nullptr);
    qzone->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    flush();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_TRUE(previews(*m_window).isEmpty());
    ASSERT_EQ(m_hub->callsOf("share").size(), 1);
    const QVariantList args = m_hub->callsOf("share").at(0).args;
    EXPECT_EQ(args.at(0), 6);
    EXPECT_EQ(args.at(1), kit::Settings::shared().string("share.downloadPage"));
    EXPECT_EQ(args.at(2), "快来看直播");
    EXPECT_EQ(args.at(3), "精彩直播");
}

// The preview's controls answer only through a delegate: without one they do nothing.
TEST_F(ScreenshotShare, PreviewWithoutDelegateDoesNothing)
{
    auto* preview = new ScreenShotView(QRectF(0, 0, 375, 667));
    m_window->addOverlay(preview);
    preview->tapShareView();
    preview->clickCancelButton();
    EXPECT_FALSE(preview->isHidden());
    EXPECT_EQ(preview->superview(), m_window.get());
    EXPECT_EQ(m_screen->shareView, nullptr);
}

class ShareRoom : public roomtest::RoomFixture {
protected:
    static constexpr int kGame = 1003;
    void SetUp() override
    {
        RoomFixture::SetUp();
        m_hub = m_hubStandIn.emplace().get();
        kit::Settings::shared().setOverride("social.shareRecord", m_dir.filePath("shares.jsonl"));
        kit::Settings::shared().setOverride("social.installed", QStringList {"wechat"});
    }
    void TearDown() override
    {
        RoomFixture::TearDown();
        m_hubStandIn.reset();
    }
    QTemporaryDir m_dir;
    std::optional<testsupport::StandIn<sdk::SocialHub, sdk::LocalSocialHub>> m_hubStandIn;
    sdk::LocalSocialHub* m_hub = nullptr;
};

// The room's share button: the sheet slides up over the room; "QQ空间" without QQ shares the anchor's picture
// with the configuration's texts, fails and warns; cancel slides the sheet away; a screenshot in the room
// opens the preview and takes an open sheet away.
TEST_F(ShareRoom, ShareButtonSharesTheRoom)
{
    signIn(kViewerPhone);
    const QList<ZVLiveItem*> items = liveItems(kGame);
    ASSERT_FALSE(items.isEmpty());
    RoomScene* room = enterRoom(items.at(0), kGame, items);
    EXPECT_TRUE(room->screenshotEnabled());
    EXPECT_TRUE(room->shareImageString().startsWith("http"));

    room->shareAction();
    QPointer<ShareView> sheet = room->myShareView();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->superview(), room->view());
    settle();
    EXPECT_EQ(sheet->shareContentView->frame().bottom(), room->view()->frame().height());
    qobject_cast<kit::Button*>(sheet->shareContentView->viewWithTag(303))->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    EXPECT_TRUE(sheet.isNull() || !sheet->superview());
    ASSERT_TRUE(waitUntil([this] {
        settle(100);
        return !m_hub->callsOf("share").isEmpty();
    }));
    const QVariantList args = m_hub->callsOf("share").at(0).args;
    const ConfigModel* config = DataCenter::sharedInstance()->configModel();
    EXPECT_EQ(args.at(0), 6);
    EXPECT_EQ(args.at(2), config->common_config->share_msg);
    EXPECT_EQ(args.at(3), config->common_config->share_title);
    EXPECT_EQ(args.at(5), 2);
    ASSERT_TRUE(waitUntil([this] {
        settle(100);
        return !m_views.banners.isEmpty();
    }));
    EXPECT_EQ(m_views.banners.last().title, QStringLiteral("您还没有安装QQ应用,请安装后分享!"));

    room->shareAction();
    sheet = room->myShareView();
    cancelButton(sheet)->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());

    // A screenshot while the room's sheet is up takes the sheet away under the preview.
    room->shareAction();
    sheet = room->myShareView();
    ASSERT_NE(sheet, nullptr);
    kit::Application::shared().userDidTakeScreenshot();
    EXPECT_NE(room->screenshotView, nullptr);
    EXPECT_TRUE(sheet.isNull() || !sheet->superview());
}

// The screenshot mode's preview of a screenshot shows the room settled, and is taken at the same moment
// of the stepped clock in every run, however long the stream took to show its first picture (it runs in
// real time): two runs draw the same picture.
TEST(ScreenshotModeRoom, ThePreviewIsTakenOfTheSettledRoomInEveryRun)
{
    kit::Clock& clock = kit::Clock::shared();
    // Stepped from the first run's start (the screenshot mode steps it too): real time counts for none.
    clock.setManual(true);
    qint64 start = 0;
    QList<qint64> taken;
    QList<qint64> drawn;
    QObject context;
    kit::NotificationCenter::defaultCenter().addObserver(
        &context, kit::Application::kUserDidTakeScreenshotNotification,
        [&](const kit::Notification&) { taken.append(clock.now() - start); });
    for (int run = 0; run < 2; ++run) {
        start = clock.now();
        ASSERT_TRUE(ScreenshotMode::inspect(QStringLiteral("screenshot-preview"), kit::Window::kScreen375x667,
                                            [&](kit::Window&) { drawn.append(clock.now() - start); }));
    }
    ASSERT_EQ(taken.size(), 2);
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_EQ(taken.at(0), taken.at(1));
    EXPECT_EQ(drawn.at(0), drawn.at(1));
    // The room had settled (its entrance over) before the screenshot was taken.
    EXPECT_GE(taken.at(0), ScreenshotMode::kSettleMs);
}

} // namespace ScreenshotShareTestCases
