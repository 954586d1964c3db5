// The lobby's views that only the developer menus show: the oldest check-in panel against the devserver's
// check, and the tab-like bottom bar.
#include "LobbyFixture.h"
#include "common/ViewsOfClass.h"

#include "Home/DWsigninView.h"
#include "Home/GameListBottomBar.h"
#include "Http/SiginRequest.h"
#include "Http/SiginSceneModel.h"

#include "kit/Button.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/UserDefaults.h"

#include <QJsonObject>
#include <functional>
#include <QPointer>

namespace OlderLobbyViewsTestCases {

using hometest::LobbyFixture;

class OlderLobbyViews : public LobbyFixture {
protected:
    void SetUp() override
    {
        LobbyFixture::SetUp();
        m_signTime = kit::UserDefaults::standard().objectForKey(DWsigninView::kSignTimeKey);
        kit::UserDefaults::standard().removeObject(DWsigninView::kSignTimeKey);
        window = std::make_unique<kit::Window>(kit::Window::kScreen375x667);
        window->makeKey();
        root = new kit::View();
        window->setRootView(root);
    }
    void TearDown() override
    {
        if (m_signTime.isValid())
            kit::UserDefaults::standard().setObject(m_signTime, DWsigninView::kSignTimeKey);
        else
            kit::UserDefaults::standard().removeObject(DWsigninView::kSignTimeKey);
        LobbyFixture::TearDown();
    }
    // The check-in panels anywhere in the window.
    QList<DWsigninView*> panels() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return viewsOfClass<DWsigninView>(window.get());
    }

    kit::View* root = nullptr;

private:
    QVariant m_signTime;
};

// An accepted check turns the panel signed and shows a signed copy over the window for a second, then the
// copy fades out; the date is kept.
TEST_F(OlderLobbyViews, CheckInShowsTheSignedCopyForASecondAndSignsThePanel)
{
    ASSERT_TRUE(login());
    auto* panel = new DWsigninView(QRectF(0, 0, DWsigninView::kWidth, DWsigninView::kHeight), root);
    EXPECT_TRUE(panel->addZuanShiView->isHidden());
    EXPECT_TRUE(panel->signin_btn->isEnabled());
    panel->requestSignIn();
    ASSERT_TRUE(waitFor([panel] { return !panel->signin_btn->isEnabled(); }));
    EXPECT_EQ(server.http()->callsTo(QStringLiteral("recheck")).size(), 1);

    EXPECT_FALSE(panel->addZuanShiView->isHidden());
    EXPECT_EQ(panel->zuanshiNumLabel->text(), "金币+100");
    EXPECT_TRUE(kit::UserDefaults::standard().objectForKey(DWsigninView::kSignTimeKey).isValid());
    const QList<DWsigninView*> shown = panels();
    ASSERT_EQ(shown.size(), 2);
    QPointer<DWsigninView> copy = shown.at(0) == panel ? shown.at(1) : shown.at(0);
    EXPECT_FALSE(copy->signin_btn->isEnabled());
    EXPECT_FALSE(copy->addZuanShiView->isHidden());
    EXPECT_EQ(copy->addZuanShiView->cornerRadius(), 8);
    EXPECT_EQ(copy->addZuanShiView->borderWidth(), 3);
    EXPECT_EQ(copy->window(), window.get());
    EXPECT_EQ(copy->center(), copy->superview()->bounds().center());

    kit::Clock::shared().advance(DWsigninView::kShowMs - 100);
    EXPECT_FALSE(copy.isNull());
    EXPECT_EQ(copy->superview()->alpha(), 1);
    kit::Clock::shared().advance(100 + qint64(DWsigninView::kFadeSeconds * 1000) + 50);
    panels();
    EXPECT_TRUE(copy.isNull());
}

// A tap on the layer takes the copy away before its second is up; a refused check changes nothing.
TEST_F(OlderLobbyViews, TapClosesTheCopyAndARefusedCheckChangesNothing)
{
    ASSERT_TRUE(login());
    auto* panel = new DWsigninView(QRectF(0, 0, DWsigninView::kWidth, DWsigninView::kHeight), root);
    QPointer<kit::View> layer = panel->showSignIn(QJsonObject{{QStringLiteral("points"), 7}});
    ASSERT_FALSE(layer.isNull());
    window->tap(QPointF(4, 4));
    kit::Clock::shared().advance(qint64(DWsigninView::kFadeSeconds * 1000) + 50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(layer.isNull());

    DataCenter::sharedInstance()->clearLogin();
    panel->requestSignIn();
    ASSERT_TRUE(waitFor([panel] { return panel->sceneModel()->siginRequest->failed(); }));
    EXPECT_TRUE(panel->signin_btn->isEnabled());
    EXPECT_TRUE(panel->addZuanShiView->isHidden());
    EXPECT_EQ(panels().size(), 1);
    EXPECT_FALSE(kit::UserDefaults::standard().objectForKey(DWsigninView::kSignTimeKey).isValid());
}

// The bar starts on its first entry; selecting tints that entry's icon green and every other grey; a touched
// entry reports its tag.
TEST_F(OlderLobbyViews, BottomBarSelectsByTagAndReportsTouches)
{
    auto* bar = KXView::create<GameListBottomBar>(QRectF(0, 618, 375, GameListBottomBar::kHeight));
    root->addSubview(bar);
    EXPECT_EQ(bar->backgroundColor(), GameListBottomBar::kBarColor);
    ASSERT_EQ(bar->imageViews.size(), 4);
    const auto selected = [bar] {
        QList<int> tags;
        for (kit::ImageView* icon : bar->imageViews) {
            const QColor tint = bar->tintOf(icon);
            EXPECT_TRUE(tint == GameListBottomBar::kSelectedColor || tint == GameListBottomBar::kNormalColor);
            // The picture itself is drawn in the tint: every opaque pixel has its colour.
            const QImage image = icon->image().convertToFormat(QImage::Format_ARGB32);
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) == 255) {
                        ++opaque;
                        EXPECT_EQ(QColor(image.pixel(x, y)).rgb(), tint.rgb());
                    }
            EXPECT_GT(opaque, 0);
            if (tint == GameListBottomBar::kSelectedColor)
                tags.append(icon->tag());
        }
        return tags;
    };
    EXPECT_EQ(selected(), QList<int>({1}));
    bar->selectImageView(3);
    EXPECT_EQ(selected(), QList<int>({3}));

    bar->entries().at(1)->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    QList<int> touched;
    bar->touchBlock = [&touched](int tag) { touched.append(tag); };
    bar->entries().at(3)->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    bar->entries().at(0)->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    EXPECT_EQ(touched, QList<int>({4, 1}));
}

} // namespace OlderLobbyViewsTestCases
