// The game screens of the screenshot mode show rounds that could be played: the hand types are what the cards
// make under the game server's rules, and a viewer's win is his row among the round's winners.
#include "App/ScreenshotMode.h"
#include "App/ScreenshotRecords.h"
#include "Game/Bullfight/BullfightScreenshots.h"
#include "Game/CardGames/GameCardTypeView.h"
#include "Game/CardGames/GamePokerGroupView.h"
#include "Game/CardGames/PokerGroupView.h"
#include "Game/Framework/BigWinResultView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GameRankView.h"
#include "Game/Framework/GameWinResultView.h"
#include "Game/Framework/UserRank.h"
#include "Game/Texas/TexasGameView.h"
#include "Game/ThreeCards/ThreeCardsScreenshots.h"
#include "kit/Label.h"
#include "kit/TableView.h"
#include "kit/Window.h"

#include "devserver/game/BullfightRules.h"
#include "devserver/game/TexasRules.h"
#include "devserver/game/ThreeCardRules.h"

#include <QCoreApplication>
#include <algorithm>
#include <compare>
#include <gtest/gtest.h>
#include <vector>

namespace ScreenshotRoundsTestCases {

// Searches depth-first and returns the view itself before any descendant. It returns null when no
// view in the tree has type T.
template <typename T> T* findView(kit::View* view)
{
    if (auto* hit = qobject_cast<T*>(view))
        return hit;
    for (kit::View* sub : view->subviews())
        if (T* hit = findView<T>(sub))
            return hit;
    return nullptr;
}

// A view counts as shown only if neither it nor any ancestor is hidden or below 0.02 alpha, so a
// view faded nearly out counts as off screen.
bool onScreen(const kit::View* view)
{
    for (; view; view = view->superview())
        if (view->isHidden() || view->alpha() < 0.02)
            return false;
    return true;
}

// The ids of a row's cards that are face up.
QList<int> openCards(GamePokerGroupView* row)
{
    QList<int> open;
    // A null row gives an empty list instead of a crash, because the loop condition also checks
    // cards.
    PokerGroupView* cards = row ? row->pokerGroupView() : nullptr;
    for (qint64 i = 0; cards && i < qint64(cards->cardNumbers()); ++i)
        if (auto* card = qobject_cast<FlopCardView*>(cards->pokerViewAtIndex(i)); card && card->isOpen())
            open.append(card->cardID());
    return open;
}

// Reads each card variant as an int id; a value toInt cannot read becomes 0.
QList<int> ids(const QVariantList& cards)
{
    QList<int> out;
    for (const QVariant& card : cards)
        out.append(card.toInt());
    return out;
}

// Every Texas badge on screen names what its side's open cards make with the open community cards.
TEST(GameScreenshotRounds, TexasTypesAreWhatTheOpenCardsMake)
{
    // Both Texas screenshots are inspected at 375x667. The badges counter spans both sides, so the
    // test fails if neither screenshot shows a badge.
    for (const char* name : {"game-1004-viewer", "game-1004-showdown"}) {
        SCOPED_TRACE(name);
        int badges = 0;
        ASSERT_TRUE(ScreenshotMode::inspect(QString::fromLatin1(name), kit::Window::kScreen375x667,
                                            [&badges](kit::Window& window) {
            auto* view = findView<TexasGameView>(&window);
            ASSERT_NE(view, nullptr);
            // A side's hand is the open community cards plus that side's own open cards.
            const QList<int> community = openCards(view->publicCardsView());
            const std::pair<GameCardTypeView*, GamePokerGroupView*> sides[] = {
                {view->playerTypeView(), view->playerCardsView()}, {view->dealerTypeView(), view->dealerCardsView()}};
            for (const auto& [badge, row] : sides) {
                // Hidden or faded badges are skipped, so a side whose type is not yet shown is not
                // checked.
                if (!badge || !onScreen(badge))
                    continue;
                ++badges;
                const QList<int> hand = community + openCards(row);
                // Filling the image pattern's argument with an empty string leaves the shared
                // prefix. The rest of the badge's image name is the type number compared with the
                // rules' evaluation.
                const QString prefix = TexasGameView::kCardTypeImage.arg(QString());
                ASSERT_TRUE(badge->typeName().startsWith(prefix));
                EXPECT_EQ(badge->typeName().mid(prefix.size()).toInt(), devserver::TexasRules::evaluate(hand).type)
                    << "cards " << ::testing::PrintToString(std::vector<int>(hand.begin(), hand.end()));
            }
        }));
        EXPECT_GT(badges, 0);
        // Flushing deferred deletes after each inspection keeps one screenshot's views from
        // lingering into the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The bullfight and three-card rounds' results (the banker's type, the player's, the outcome) are what their
// hands make.
TEST(GameScreenshotRounds, BullfightAndThreeCardResultsAreWhatTheHandsMake)
{
    using devserver::CardGameRules;
    // Ties go to the banker: only a strictly better player hand gives kPlayerWins.
    const auto outcome = [](std::strong_ordering playerAgainstBanker) {
        return playerAgainstBanker > 0 ? CardGameRules::kPlayerWins : CardGameRules::kBankerWins;
    };
    {
        SCOPED_TRACE("bullfight");
        const auto banker = devserver::BullfightRules::evaluate(ids(BullfightScreenshots::bankerCards()));
        const auto player = devserver::BullfightRules::evaluate(ids(BullfightScreenshots::playerCards()));
        // The expected result list is [banker type, player type, outcome]. Bullfight hands compare
        // with <=>, while three-card hands go through compareHands.
        EXPECT_EQ(ids(BullfightScreenshots::result()), (QList<int>{banker.type, player.type, outcome(player <=> banker)}));
    }
    {
        SCOPED_TRACE("three-card");
        const auto banker = devserver::ThreeCardRules::evaluate(ids(ThreeCardsScreenshots::bankerCards()));
        const auto player = devserver::ThreeCardRules::evaluate(ids(ThreeCardsScreenshots::playerCards()));
        EXPECT_EQ(ids(ThreeCardsScreenshots::result()),
                  (QList<int>{banker.type, player.type, outcome(devserver::ThreeCardRules::compareHands(player, banker))}));
    }
}

// A viewer's win pop-up and the same round's winners as the anchor sees them: the viewer is among the winners
// with what his pop-up says he won, his row in sight at every phone size (not below the rows the list shows),
// and the winners come highest first.
TEST(GameScreenshotRounds, AViewersWinIsHisRowAmongTheRoundsWinners)
{
    // Each pair names a viewer's win screenshot and the screenshot of the same round's winners.
    const std::pair<const char*, const char*> rounds[] = {
        {"win-result", "bigwin-result"},       {"game-1001-win", "game-1001-result"},
        {"game-1002-win", "game-1002-bigwin"}, {"game-1003-win", "game-1003-bigwin"},
        {"game-1004-win", "game-1004-bigwin"}, {"game-1005-win", "game-1005-bigwin"}};
    for (const auto& [win, winners] : rounds) {
        SCOPED_TRACE(win);
        // -1 stands for "no visible pop-up"; ASSERT_GT then fails the round.
        qint64 won = -1;
        ASSERT_TRUE(ScreenshotMode::inspect(QString::fromLatin1(win), kit::Window::kScreen375x667,
                                            [&won](kit::Window& window) {
            if (auto* popup = findView<GameWinResultView>(&window); popup && onScreen(popup))
                won = popup->winResultGoldCountLabel()->text().toLongLong();
        }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_GT(won, 0);

        QList<std::pair<QString, qint64>> rows;
        ASSERT_TRUE(ScreenshotMode::inspect(QString::fromLatin1(winners), kit::Window::kScreen375x667,
                                            [&rows](kit::Window& window) {
            QList<UserRank*> list;
            // A big-win panel is preferred. A rank view only counts when win() is true, that is
            // when it lists winners rather than bettors.
            if (auto* big = findView<BigWinResultView>(&window))
                list = big->users();
            else if (auto* rank = findView<GameRankView>(&window); rank && rank->win())
                list = rank->rankList();
            for (const UserRank* row : list)
                rows.append({row->user_name, row->user_chips});
        }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The viewer must be listed under his name with exactly the amount his pop-up showed.
        EXPECT_TRUE(rows.contains(std::pair{ScreenshotRecords::kViewerName, won})) << won;
        // The comparator is >, so chips must never rise down the list; equal neighbours pass.
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; }));

        // indexOf gives -1 when the viewer is absent. The inspection below then returns early and
        // inSight stays false.
        const int viewerRow = int(rows.indexOf(std::pair{ScreenshotRecords::kViewerName, won}));
        for (const QSizeF& size : {kit::Window::kScreen320x480, kit::Window::kScreen320x568, kit::Window::kScreen375x667,
                                   kit::Window::kScreen414x736}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
            bool inSight = false;
            ASSERT_TRUE(ScreenshotMode::inspect(QString::fromLatin1(winners), size, [&](kit::Window& window) {
                kit::View* list = findView<BigWinResultView>(&window);
                if (!list)
                    list = findView<GameRankView>(&window);
                kit::TableView* table = list ? findView<kit::TableView>(list) : nullptr;
                if (!table || viewerRow < 0)
                    return;
                // The row's rectangle must lie wholly inside the table's bounds to count as in
                // sight without scrolling.
                const QRectF row = table->rectForRow(kit::IndexPath::forRow(viewerRow, 0));
                inSight = onScreen(table) && table->bounds().contains(row);
            }));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(inSight) << "the viewer's row " << viewerRow + 1 << " is out of sight";
        }
    }
}

// The flop-card viewer's board lists the round's bettors: the viewer among them, his row in sight at every
// phone size; the list says when more bettors follow than it shows.
TEST(GameScreenshotRounds, TheViewerIsInSightAmongTheBettors)
{
    // The bettor board is checked at each of the four phone sizes.
    for (const QSizeF& size : {kit::Window::kScreen320x480, kit::Window::kScreen320x568, kit::Window::kScreen375x667,
                               kit::Window::kScreen414x736}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ASSERT_TRUE(ScreenshotMode::inspect(QStringLiteral("game-1001-viewer"), size, [](kit::Window& window) {
            auto* rank = findView<GameRankView>(&window);
            ASSERT_NE(rank, nullptr);
            // This board lists bettors, so win() must be false.
            EXPECT_FALSE(rank->win());
            int viewerRow = -1;
            // If the viewer's name appeared more than once, the last row would be the one checked.
            for (int i = 0; i < rank->rankList().size(); ++i)
                if (rank->rankList().at(i)->user_name == ScreenshotRecords::kViewerName)
                    viewerRow = i;
            ASSERT_GE(viewerRow, 0);
            kit::TableView* table = rank->rankTableView();
            EXPECT_TRUE(table->bounds().contains(table->rectForRow(kit::IndexPath::forRow(viewerRow, 0))));
            // The scroll bar's thumb shows exactly when the content is taller than the table,
            // which tells the viewer that more bettors follow.
            EXPECT_EQ(rank->scrollBar()->thumb()->isHidden(), table->contentSize().height() <= table->height());
        }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace ScreenshotRoundsTestCases
