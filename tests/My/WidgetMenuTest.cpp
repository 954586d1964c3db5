// The widget test menu: every row is there in order and runs; the rows that push open their screen; the
// rows with logic of their own (the sign-in reward, the loading button, the share page link) do what they say.
#include "MyTabFixture.h"

#include "App/KXMainButton.h"
#include "App/SceneMap.h"
#include "Home/SignInAnimateView.h"
#include "Http/KXEncode.h"
#include "Live/ScreenShotView.h"
#include "Live/ShareView.h"
#include "My/Test/TestButtonViewController.h"
#include "My/Test/TestShareViewController.h"
#include "My/Test/TestWidgetViewController.h"
#include "My/Test/TextScreenShotViewController.h"
#include "My/Test/TextShareFlowViewController.h"
#include "Utils/Tools.h"
#include "My/Test/DevSettings.h"
#include "devserver/http/ObjectStore.h"
#include "sdk/LocalSocialHub.h"
#include "sdk/SocialHub.h"

#include "kit/ImageView.h"
#include "kit/Settings.h"

#include "kit/Application.h"
#include "kit/LayoutRegistry.h"
#include "kit/NavigationController.h"
#include "kit/Window.h"
#include "common/StandIn.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <optional>

namespace WidgetMenuTestCases {

using mytabtest::MyTabFixture;

const QStringList kRows{"按钮测试", "头像测试", "splash测试", "渐变背景测试", "模糊加载测试", "view 从上出现",
                        "view 从上消失", "view 从下出现", "share分享", "截屏", "截屏图片", "分享流程", "签到",
                        "宝箱签到领奖动画", "金币签到领奖动画", "Profile view", "练习动画VC"};

class WidgetMenu : public MyTabFixture {
protected:
    TestWidgetViewController* open()
    {
        auto* menu = kit::LayoutRegistry::create<TestWidgetViewController>(QStringLiteral("TestWidgetViewController"));
        return menu ? show(menu) : nullptr;
    }
    // The views of a class anywhere in the tree under view.
    template <class T> static QList<T*> allIn(kit::View* view)
    {
        QList<T*> found;
        for (kit::View* v : view->subviews()) {
            if (auto* t = qobject_cast<T*>(v))
                found.append(t);
            found += allIn<T>(v);
        }
        return found;
    }
};

// The menu is titled; the rows in order; the rows that show a view over the menu run one after another
// without leaving it; each push row opens its screen on the menu's stack.
TEST_F(WidgetMenu, EveryRowExistsAndRuns)
{
    signInNew(QStringLiteral("widgets"));
    TestWidgetViewController* menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->navigationItem()->title(), QStringLiteral("控件测试"));
    EXPECT_EQ(menu->rowTitles(), kRows);
    const QPointF boxStart = menu->blueBox()->center();

    for (const QString& row : kRows) {
        if (row == "按钮测试" || row == "share分享" || row == "截屏" || row == "分享流程" || row == "Profile view"
            || row == "练习动画VC")
            continue;
        ASSERT_TRUE(menu->tapRow(row)) << row.toStdString();
        step(200);
        EXPECT_EQ(topScreen(), menu) << row.toStdString();
    }
    step(6000);
    EXPECT_NE(menu->blueBox()->center(), boxStart);
    EXPECT_EQ(subviewsOf<ScreenShotView>(m_window.get()).size(), 1);

    const struct {
        QString row;
        QString screen;
    } pushes[] = {{"按钮测试", "TestButtonViewController"}, {"share分享", "TestShareViewController"},
                  {"截屏", "TextScreenShotViewController"}, {"分享流程", "TextShareFlowViewController"},
                  {"Profile view", "SignatureSettingScene"}, {"练习动画VC", "TestExercisePopViewController"}};
    for (const auto& push : pushes) {
        menu = open();
        ASSERT_TRUE(menu->tapRow(push.row)) << push.row.toStdString();
        step(1000);
        ASSERT_NE(topScreen(), menu) << push.row.toStdString();
        EXPECT_EQ(QString::fromLatin1(topScreen()->metaObject()->className()), push.screen);
        // Leaving the menu took its views away, the blue box with them.
        EXPECT_TRUE(menu->view()->subviews().isEmpty()) << push.row.toStdString();
    }
}

// "view 从上消失" before any "出现" row leaves the box out of sight above the screen.
TEST_F(WidgetMenu, BoxDismissedBeforeShowingStaysAbove)
{
    TestWidgetViewController* menu = open();
    menu->tapRow(QStringLiteral("view 从上消失"));
    step(1000);
    EXPECT_EQ(menu->blueBox()->center(), QPointF(menu->view()->frame().width() / 2, -100));
    EXPECT_LT(menu->blueBox()->frame().bottom(), 0);
}

// The sign-in popup's confirmation plays the reward of today's kind only.
TEST_F(WidgetMenu, SignInRewardByTodaysKind)
{
    TestWidgetViewController* menu = open();
    const struct {
        QStringList today;
        bool plays;
    } cases[] = {{{"3", "50", "", "0"}, true}, {{"3", "50", "", "1"}, true}, {{"3", "50", "", "2"}, false}, {{}, false}};
    for (const auto& c : cases) {
        const auto before = allIn<SignInAnimateView>(menu->view()).size();
        menu->playSignInReward(c.today);
        const QList<SignInAnimateView*> shown = allIn<SignInAnimateView>(menu->view());
        ASSERT_EQ(shown.size(), before + (c.plays ? 1 : 0)) << c.today.join(',').toStdString();
        if (c.plays) {
            EXPECT_EQ(shown.last()->money, 50u);
        }
    }
}

// "Log in" loads and is disabled for 1.5 s, then stops and shows the failure banner.
TEST_F(WidgetMenu, LoginButtonLoadsThenFails)
{
    auto* screen = show(new TestButtonViewController);
    KXMainButton* login = screen->loginButton();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->titleForState(kit::ControlStateNormal), "Log in");
    login->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    EXPECT_FALSE(login->isEnabled());
    step(TestButtonViewController::kLoadingMs - 100);
    EXPECT_TRUE(bannerTitle().isEmpty());
    step(1000);
    EXPECT_TRUE(login->isEnabled());
    EXPECT_EQ(bannerTitle(), TestButtonViewController::kFailTitle);
    EXPECT_EQ(bannerType(), Tools::Error);
}

// The share page link carries the enciphered user, anchor and picture, with every reserved character escaped.
TEST_F(WidgetMenu, SharePageLinkEnciphersItsParameters)
{
    const QString page = TextScreenShotViewController::sharePageAddress("20001", 10001, "http://res.test/share/1.jpg");
    ASSERT_TRUE(page.contains("/ClientApi/share?params="));
    const QString encoded = page.section("params=", 1);
    for (const QChar c : QStringLiteral("!#$&'()*+,/:;=?@[]~"))
        EXPECT_FALSE(encoded.contains(c)) << QString(c).toStdString();
    const std::optional<QJsonValue> params =
        KXEncode::decodeValue(QUrl::fromPercentEncoding(encoded.toLatin1()), KXEncode::paramKey());
    ASSERT_TRUE(params && params->isObject());
    EXPECT_EQ(params->toObject().value("user_id").toString(), "20001");
    EXPECT_EQ(params->toObject().value("anchor_id").toInt(), 10001);
    EXPECT_EQ(params->toObject().value("image").toString(), "http://res.test/share/1.jpg");
}

// The share flow screen turns screenshot sharing on: a screenshot opens the preview; "自动分享" adds a sheet.
TEST_F(WidgetMenu, ShareFlowAnswersScreenshots)
{
    auto* screen = show(new TextShareFlowViewController);
    EXPECT_TRUE(screen->screenshotEnabled());
    EXPECT_EQ(screen->live_id, "1");
    kit::Application::shared().userDidTakeScreenshot();
    EXPECT_NE(screen->screenshotView, nullptr);
    screen->automicShareMyImage();
    screen->automicShareMyImage();
    EXPECT_EQ(subviewsOf<ShareView>(screen->view()).size(), 2);
    screen->removeScreenShotView();
}

// "上传分享" uploads the screen's picture to the object storage under the share prefix and shares the share page
// of the signed-in user, the test anchor and the stored picture to WeChat friends.
TEST_F(WidgetMenu, UploadThenShareSharesThePageOfTheStoredPicture)
{
    const QString userId = signInNew(QStringLiteral("分享者"));
    QTemporaryDir records;
    kit::Settings::shared().setOverride("storage.uploadUrl", QStringLiteral("http://127.0.0.1:%1/upload").arg(server().port()));
    kit::Settings::shared().setOverride("social.shareRecord", QDir(records.path()).filePath("shares.jsonl"));
    testsupport::StandIn<sdk::SocialHub, sdk::LocalSocialHub> hubStandIn;
    sdk::LocalSocialHub* hub = hubStandIn.get();

    auto* screen = show(new TextScreenShotViewController);
    ASSERT_NE(screen->imageView(), nullptr);
    ASSERT_FALSE(screen->imageView()->image().isNull());
    kit::Button* upload = nullptr;
    for (kit::Button* button : allIn<kit::Button>(screen->view()))
        if (button->titleForState(kit::ControlStateNormal) == TextScreenShotViewController::kUploadShareTitle)
            upload = button;
    ASSERT_NE(upload, nullptr);
    upload->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    ASSERT_TRUE(waitFor([hub] { return !hub->callsOf("share").isEmpty(); }, 15000));

    const QVariantList args = hub->callsOf("share").first().args;
    EXPECT_EQ(args.value(0).toInt(), TextScreenShotViewController::kUploadShareType);
    EXPECT_EQ(args.value(2).toString(), "aa");
    EXPECT_EQ(args.value(3).toString(), "bb");
    const QString page = args.value(1).toString();
    ASSERT_TRUE(page.startsWith(DevSettings::string("widget.apiBase") + "/ClientApi/share?params=")) << page.toStdString();
    const std::optional<QJsonValue> params =
        KXEncode::decodeValue(QUrl::fromPercentEncoding(page.section("params=", 1).toLatin1()), KXEncode::paramKey());
    ASSERT_TRUE(params && params->isObject());
    EXPECT_EQ(params->toObject().value("user_id").toString(), userId);
    EXPECT_EQ(params->toObject().value("anchor_id").toVariant().toLongLong(), DevSettings::integer("widget.anchorId"));
    const QString base = DevSettings::string("widget.resourceBase") + u'/';
    const QString image = params->toObject().value("image").toString();
    // The picture is stored under its uploader's own prefix.
    ASSERT_TRUE(image.startsWith(base + "u/" + userId + "/share/")) << image.toStdString();
    EXPECT_TRUE(world()->objects()->get(image.mid(base.size())));
}

} // namespace WidgetMenuTestCases
