// The wallet and my-tab pictures of the screenshot mode show the screens as a user meets them, and the same
// picture on every day they are taken.
#include "App/ScreenshotMode.h"
#include "App/ScreenshotRecords.h"
#include "Http/LiveRecordModel.h"
#include "Http/PresentModel.h"
#include "Http/RankItem.h"
#include "Http/RankModel.h"
#include "Http/RankSceneModel.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/Account/AccountViewController.h"
#include "My/Account/RecordListTableView.h"
#include "My/MyTabScreenshots.h"
#include "My/PersonalInfo/BindPhone/BindPhoneViewController.h"
#include "My/PublicList/PublicListViewController.h"
#include "My/PublicList/PublicTableView.h"
#include "My/Rank/RankScene.h"
#include "My/Test/TestRankCellViewController.h"
#include "My/WalletScreenshots.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"
#include "kit/Button.h"
#include "kit/Label.h"
#include "kit/NavigationBar.h"
#include "kit/NavigationController.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace ScreenshotFixturesTestCases {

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
    const QStringList pushed{"recharge",       "payment",        "bind-phone", "bind-phone-change", "profile",
                             "birthday-picker",
                             "city-picker",    "signature",      "account-viewer", "account-anchor", "withdraw",
                             "my-prizes",      "settings",       "feedback",   "about",    "follows",
                             "fans",           "live-records",   "my-viewer",
                             // the agreement page from the phone login, and the developer screens pushed
                             // from their menus
                             "web-agreement",  "web-failed",     "dev-live-bar",   "dev-cards",  "dev-old-signin", "dev-bottom-bar",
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

// The records of the list a pushed list screen shows.
QList<QObject*> listRecords(kit::Window& window)
{
    QList<QObject*> records;
    auto* nav = qobject_cast<kit::NavigationController*>(window.rootViewController());
    auto* list = nav ? qobject_cast<PublicListViewController*>(nav->topViewController()) : nullptr;
    if (list && list->tableView())
        for (const QVariant& row : list->tableView()->data())
            records.append(row.value<QObject*>());
    return records;
}

// The signed-in user's record while a screen is drawn.
QJsonObject signedInUser(const QString& name)
{
    QJsonObject user;
    ScreenshotMode::inspect(name, kit::Window::kScreen375x667, [&user](kit::Window&) {
        const UserInfo* info = SessionProvider::session()->userInfo();
        user = QJsonObject{{"follows", info->follower_number().toLongLong()},
                           {"fans", info->fans_number().toLongLong()},
                           {"charm", info->member_lucky_key().toLongLong()},
                           {"month", info->live_month_time().toLongLong()},
                           {"total", info->live_total_time().toLongLong()}};
    });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return user;
}

// A list screen shows a first page: shorter than a page it is the whole list, so the count on the my tab is its
// length; a full page offers more, so the count is larger. The anchor's live time of the month is his lives
// of that month, and all his lives last longer than those listed.
TEST(MyScreenshots, ListsAgreeWithTheCountsOfTheMyTab)
{
    const QJsonObject viewer = signedInUser(QStringLiteral("my-viewer"));
    const QJsonObject anchor = signedInUser(QStringLiteral("my-anchor"));
    const auto checkCount = [](const char* list, qint64 rows, qint64 count) {
        SCOPED_TRACE(list);
        ASSERT_GT(rows, 0);
        if (rows < PublicTableView::kPageSize) {
            EXPECT_EQ(count, rows);
        } else {
            EXPECT_GE(count, rows);
        }
    };
    ASSERT_TRUE(ScreenshotMode::inspect(QStringLiteral("follows"), kit::Window::kScreen375x667,
                                        [&](kit::Window& window) {
        checkCount("follows", listRecords(window).size(), viewer.value("follows").toInteger());
    }));
    ASSERT_TRUE(ScreenshotMode::inspect(QStringLiteral("fans"), kit::Window::kScreen375x667, [&](kit::Window& window) {
        checkCount("fans", listRecords(window).size(), anchor.value("fans").toInteger());
    }));
    ASSERT_TRUE(ScreenshotMode::inspect(QStringLiteral("live-records"), kit::Window::kScreen375x667,
                                        [&](kit::Window& window) {
        const QDate today = ScreenshotMode::recordsDate();
        qint64 month = 0, listed = 0;
        bool reachesAnEarlierMonth = false;
        const QList<QObject*> records = listRecords(window);
        ASSERT_FALSE(records.isEmpty());
        for (QObject* object : records) {
            auto* record = qobject_cast<LiveRecordModel*>(object);
            ASSERT_NE(record, nullptr);
            const QDate day = QDateTime::fromSecsSinceEpoch(record->start_time.toLongLong(), Qt::UTC).date();
            EXPECT_LE(day, today);
            listed += record->time.toLongLong();
            if (day.year() == today.year() && day.month() == today.month())
                month += record->time.toLongLong();
            else
                reachesAnEarlierMonth = true;
        }
        // The month's lives are all listed only when the list reaches back before the month began.
        if (reachesAnEarlierMonth || records.size() < PublicTableView::kPageSize) {
            EXPECT_EQ(anchor.value("month").toInteger(), month);
        }
        EXPECT_GE(anchor.value("total").toInteger(), listed);
        if (records.size() < PublicTableView::kPageSize) {
            EXPECT_EQ(anchor.value("total").toInteger(), listed);
        }
    }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The ranking's line of the viewer (his place and amount) is his own row of the list.
TEST(MyScreenshots, TheRankingsLineOfTheViewerIsHisRow)
{
    ASSERT_TRUE(ScreenshotMode::inspect(QStringLiteral("rankings"), kit::Window::kScreen375x667, [](kit::Window& window) {
        auto* nav = qobject_cast<kit::NavigationController*>(window.rootViewController());
        auto* scene = nav ? qobject_cast<RankScene*>(nav->topViewController()) : nullptr;
        ASSERT_NE(scene, nullptr);
        const RankModel* rank = scene->sceneModel()->rankModel.get();
        ASSERT_NE(rank, nullptr);
        for (const auto& [place, amount, list] :
             {std::tuple{rank->game_ranking, rank->game_amount, rank->game_list},
              std::tuple{rank->gift_ranking, rank->gift_amount, rank->gift_list}}) {
            for (int i = 0; i < list.size(); ++i) {
                const bool his = list.at(i)->member_id == ScreenshotRecords::kViewerId.toLongLong();
                EXPECT_EQ(his, i + 1 == place) << "row " << i + 1;
                EXPECT_EQ(list.at(i)->member_nick == ScreenshotRecords::kViewerName, his);
                if (his) {
                    EXPECT_EQ(list.at(i)->day_ranking, amount);
                }
            }
        }
    }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The rows of both ranking screens (the rankings tab and the developers' further leaderboard row) show each
// person as every screen does: the viewer with his face and level, the anchor with his, the others with theirs.
TEST(MyScreenshots, RankingRowsShowEveryoneWithHisOwnFaceAndLevel)
{
    const auto rowsOf = [](kit::Window& window) {
        QList<RankItem*> rows;
        auto* nav = qobject_cast<kit::NavigationController*>(window.rootViewController());
        kit::ViewController* top = nav ? nav->topViewController() : nullptr;
        if (auto* scene = qobject_cast<RankScene*>(top); scene && scene->sceneModel()->rankModel.get())
            rows = scene->sceneModel()->rankModel.get()->game_list + scene->sceneModel()->rankModel.get()->gift_list;
        if (auto* cells = qobject_cast<TestRankCellViewController*>(top))
            rows = cells->items();
        return rows;
    };
    for (const char* name : {"rankings", "dev-rank-cell"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ScreenshotMode::inspect(QString::fromLatin1(name), kit::Window::kScreen375x667, [&](kit::Window& window) {
            const QList<RankItem*> rows = rowsOf(window);
            EXPECT_GE(rows.size(), 3);
            for (const RankItem* row : rows) {
                SCOPED_TRACE(row->member_nick.toStdString());
                ScreenshotRecords::Person who = ScreenshotRecords::person(row->member_nick);
                if (row->member_nick == ScreenshotRecords::kAnchorName)
                    who = {ScreenshotRecords::kAnchorId, ScreenshotRecords::kAnchorName, ScreenshotRecords::kAnchorAvatar,
                           ScreenshotRecords::kAnchorLevel};
                ASSERT_FALSE(who.name.isEmpty()) << "nobody of the screens' world";
                EXPECT_EQ(QString::number(row->member_id), who.id);
                EXPECT_EQ(row->member_avstar, who.avatar);
                EXPECT_EQ(QString::number(row->member_level), who.level);
            }
        }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The developers' leaderboard rows list the day's game ranking as the rankings tab does: the same people in
// the same places with the same winnings, the viewer seventh.
TEST(MyScreenshots, TheLeaderboardRowsAreTheRankingsTabsRows)
{
    registerScreens();
    const auto listed = [](const QString& name) {
        QStringList rows;
        ScreenshotMode::inspect(name, kit::Window::kScreen375x667, [&rows](kit::Window& window) {
            auto* nav = qobject_cast<kit::NavigationController*>(window.rootViewController());
            kit::ViewController* top = nav ? nav->topViewController() : nullptr;
            QList<RankItem*> items;
            if (auto* scene = qobject_cast<RankScene*>(top); scene && scene->sceneModel()->rankModel.get())
                items = scene->sceneModel()->rankModel.get()->game_list;
            if (auto* cells = qobject_cast<TestRankCellViewController*>(top))
                items = cells->items();
            for (const RankItem* item : items)
                rows.append(QStringLiteral("%1 %2 %3").arg(item->member_nick).arg(item->day_ranking).arg(item->luckykey));
        });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return rows;
    };
    const QStringList rankings = listed(QStringLiteral("rankings"));
    ASSERT_GE(rankings.size(), ScreenshotRecords::kViewerDayRank);
    EXPECT_TRUE(rankings.at(ScreenshotRecords::kViewerDayRank - 1).startsWith(ScreenshotRecords::kViewerName + u' '));
    EXPECT_EQ(listed(QStringLiteral("dev-rank-cell")), rankings);
}

// The phone binding opens on the signed-in viewer as his profile shows him: bound to his number, which the
// screen offers to unbind (its number not editable).
TEST(MyScreenshots, ThePhoneBindingOpensOnTheNumberTheProfileShows)
{
    registerScreens();
    const QString number = ScreenshotRecords::viewerInfo().value("member_mobile").toString();
    ASSERT_FALSE(number.isEmpty());
    ASSERT_TRUE(ScreenshotMode::inspect(QStringLiteral("profile"), kit::Window::kScreen375x667, [&](kit::Window& window) {
        const QString texts = labelTexts(window.rootViewController()->view()).join(u'|');
        EXPECT_TRUE(texts.contains(number)) << texts.toStdString();
    }));
    ASSERT_TRUE(ScreenshotMode::inspect(QStringLiteral("bind-phone"), kit::Window::kScreen375x667, [&](kit::Window& window) {
        auto* nav = qobject_cast<kit::NavigationController*>(window.rootViewController());
        auto* bind = nav ? qobject_cast<BindPhoneViewController*>(nav->topViewController()) : nullptr;
        ASSERT_NE(bind, nullptr);
        EXPECT_TRUE(bind->hasChange);
        EXPECT_EQ(bind->title(), QStringLiteral("解绑手机"));
        EXPECT_EQ(bind->phoneNumTextField()->text(), number);
        EXPECT_FALSE(bind->phoneNumTextField()->isEnabled());
    }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A gift the viewer's account lists to the anchor is in the anchor's account, from him, at the same moment;
// the anchor's charm counts more than the gifts his account lists.
TEST(MyScreenshots, TheAccountsAgreeOnTheGiftsBetweenViewerAndAnchor)
{
    struct Gift {
        QString from, to, giftId, time;
        qint64 points;
        bool operator==(const Gift&) const = default;
    };
    const auto gifts = [](const QString& name, bool anchor) {
        QList<Gift> list;
        ScreenshotMode::inspect(name, kit::Window::kScreen375x667, [&list, anchor](kit::Window& window) {
            auto* nav = qobject_cast<kit::NavigationController*>(window.rootViewController());
            auto* page = nav ? qobject_cast<AccountViewController*>(nav->topViewController()) : nullptr;
            if (!page)
                return;
            for (const QVariant& row : page->classArray.value(0)->data())
                if (auto* gift = qobject_cast<PresentModel*>(row.value<QObject*>()))
                    list.append({anchor ? gift->member_nick : ScreenshotRecords::kViewerName,
                                 anchor ? ScreenshotRecords::kAnchorName : gift->member_nick, gift->gift_id,
                                 gift->time, gift->points.toLongLong()});
        });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return list;
    };
    const QList<Gift> given = gifts(QStringLiteral("account-viewer"), false);
    const QList<Gift> received = gifts(QStringLiteral("account-anchor"), true);
    ASSERT_FALSE(received.isEmpty());
    int toTheAnchor = 0;
    for (const Gift& gift : given)
        if (gift.to == ScreenshotRecords::kAnchorName) {
            ++toTheAnchor;
            EXPECT_TRUE(received.contains(gift)) << gift.giftId.toStdString() << " at " << gift.time.toStdString();
        }
    EXPECT_GT(toTheAnchor, 0);
    qint64 receivedPoints = 0;
    for (const Gift& gift : received)
        receivedPoints += gift.points;
    EXPECT_GT(signedInUser(QStringLiteral("account-anchor")).value("charm").toInteger(), receivedPoints);
}

} // namespace ScreenshotFixturesTestCases
