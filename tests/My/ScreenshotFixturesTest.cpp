// The wallet and my-tab pictures of the screenshot mode show the screens as a user meets them, and the same
// picture on every day they are taken.
#include "App/ScreenshotMode.h"
#include "App/ScreenshotRecords.h"
#include "Http/PresentModel.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/Account/AccountViewController.h"
#include "My/Account/RecordListTableView.h"
#include "My/MyTabScreenshots.h"
#include "My/WalletScreenshots.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"
#include "kit/Button.h"
#include "kit/Label.h"
#include "kit/NavigationBar.h"
#include "kit/NavigationController.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

void registerScreens()
{
    MyTabScreenshots::registerScreens();
    WalletScreenshots::registerScreens();
}

QStringList labelTexts(kit::View* view)
{
    QStringList texts;
    if (auto* label = qobject_cast<kit::Label*>(view); label && !label->isHidden())
        texts.append(label->text());
    for (kit::View* sub : view->subviews())
        texts += labelTexts(sub);
    return texts;
}

// A screen reached by a push shows the way back in its bar; the first screen of a tab (and the full-screen
// picture, shown over everything) does not.
TEST(MyScreenshots, PushedScreensShowTheWayBack)
{
    registerScreens();
    const QStringList pushed{"recharge",       "payment",        "bind-phone", "profile",  "birthday-picker",
                             "city-picker",    "signature",      "account-viewer", "account-anchor", "withdraw",
                             "my-prizes",      "settings",       "feedback",   "about",    "follows",
                             "fans",           "live-records",   "my-viewer",
                             // the agreement page from the phone login, and the developer screens pushed
                             // from their menus
                             "web-agreement",  "dev-live-bar",   "dev-cards",  "dev-old-signin", "dev-bottom-bar",
                             "dev-rank-cell"};
    // A viewer's my tab is pushed from the lobby's header; an anchor's is his third tab.
    const QStringList first{"rankings", "prizes", "my-anchor"};
    for (const QString& name : pushed + first) {
        SCOPED_TRACE(name.toStdString());
        const bool wasPushed = pushed.contains(name);
        ASSERT_TRUE(ScreenshotMode::inspect(name, kit::Window::kScreen375x667, [wasPushed](kit::Window& window) {
            auto* nav = qobject_cast<kit::NavigationController*>(window.rootViewController());
            ASSERT_NE(nav, nullptr);
            kit::ViewController* top = nav->topViewController();
            const bool wayBack = nav->navigationBar()->backButton() || top->navigationItem()->leftBarButtonItem();
            EXPECT_EQ(nav->viewControllers().size() > 1, wasPushed);
            EXPECT_EQ(wayBack, wasPushed);
        }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Ages count from the screenshots' own day, whatever day it is; the day is the caller's again afterwards.
// The account's gift records list gifts at the gift list's prices, from and to the screenshots' people.
TEST(MyScreenshots, PicturesDoNotChangeWithTheDayAndRecordsMatchTheGiftList)
{
    registerScreens();
    const QDate farAway(2041, 3, 1);
    const QDate before = Tools::setToday(farAway);
    // The viewer's birthday is 1995-08-16: 30 on the screenshots' day, 45 on the far one.
    for (const char* name : {"profile", "birthday-picker"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ScreenshotMode::inspect(QString::fromLatin1(name), kit::Window::kScreen375x667,
                                            [](kit::Window& window) {
            EXPECT_EQ(Tools::today(), ScreenshotMode::recordsDate());
            QStringList texts = labelTexts(window.rootViewController()->view());
            if (kit::ViewController* shown = window.rootViewController()->presentedViewController())
                texts += labelTexts(shown->view());
            const QString shown = texts.join(u'|');
            EXPECT_TRUE(shown.contains(QStringLiteral("30岁"))) << shown.toStdString();
            EXPECT_FALSE(shown.contains(QStringLiteral("45岁")));
        }));
        EXPECT_EQ(Tools::today(), farAway);
    }
    Tools::setToday(before);

    for (const char* name : {"account-viewer", "account-anchor"}) {
        SCOPED_TRACE(name);
        const bool anchor = QLatin1String(name) == QLatin1String("account-anchor");
        ASSERT_TRUE(ScreenshotMode::inspect(QString::fromLatin1(name), kit::Window::kScreen375x667,
                                            [anchor](kit::Window& window) {
            const UserInfo* user = SessionProvider::session()->userInfo();
            EXPECT_EQ(user->member_id(), anchor ? ScreenshotRecords::kAnchorId : ScreenshotRecords::kViewerId);
            auto* nav = qobject_cast<kit::NavigationController*>(window.rootViewController());
            auto* page = nav ? qobject_cast<AccountViewController*>(nav->topViewController()) : nullptr;
            ASSERT_NE(page, nullptr);
            const QList<QVariant> rows = page->classArray.value(0)->data();
            ASSERT_FALSE(rows.isEmpty());
            for (const QVariant& row : rows) {
                auto* gift = qobject_cast<PresentModel*>(row.value<QObject*>());
                ASSERT_NE(gift, nullptr);
                const int id = gift->gift_id.toInt();
                EXPECT_EQ(gift->name, ScreenshotRecords::giftName(id));
                EXPECT_EQ(gift->points.toLongLong(), ScreenshotRecords::giftPrice(id));
                // Nobody gives the anchor a gift of his own.
                if (anchor) {
                    EXPECT_NE(gift->member_nick, ScreenshotRecords::kAnchorName);
                }
            }
        }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
