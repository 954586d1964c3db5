#include "Game/Framework/GameViewsFixture.h"

#include "App/DataCenter.h"
#include "App/KXView.h"
#include "App/Model/ConfigModel.h"
#include "Game/Bullfight/BankerGameManager.h"
#include "Game/Framework/BigWinResultView.h"
#include "Game/Framework/BigWinResultViewCell.h"
#include "Game/Framework/BigWinView.h"
#include "Game/Framework/GameResult.h"
#include "Game/Framework/GameView.h"
#include "Game/Framework/GameWinResultView.h"
#include "Game/Framework/UserRank.h"
#include "Game/Texas/TexasGameManager.h"
#include "common/ViewsOfClass.h"
#include "devserver/http/SeedData.h"
#include "kit/ImageCache.h"
#include "kit/Label.h"
#include "kit/ModelMapping.h"
#include "kit/TableView.h"
#include "kit/NotificationCenter.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ResultViewsTestCases {

class ResultViews : public GameViewsFixture {
protected:
    GameResult* result(qint64 chips, const QVariantList& gifts)
    {
        auto* r = new GameResult(m_root);
        r->win_chips = chips;
        r->win_count = 2;
        r->gift_ids = gifts;
        return r;
    }
    QList<UserRank*> ranks(int n)
    {
        QList<UserRank*> list;
        for (int i = 0; i < n; ++i) {
            auto* rank = new UserRank(m_root);
            rank->user_id = 100 + i;
            rank->user_name = QStringLiteral("玩家%1").arg(i + 1);
            rank->user_chips = 5000000000LL - i; // beyond 32 bits
            list.append(rank);
        }
        return list;
    }
    static int coinsIn(const kit::View* view)
    {
        int n = 0;
        const qint64 coin = kit::ImageCache::imageNamed(QStringLiteral("game_chips_icon.png")).cacheKey();
        for (const kit::View* sub : view->subviews()) {
            const auto* image = qobject_cast<const kit::ImageView*>(sub);
            n += image && image->image().cacheKey() == coin ? 1 : 0;
        }
        return n;
    }
    static qint64 giftPicture(int id) { return kit::ImageCache::imageNamed(QStringLiteral("live_gift_%1").arg(id)).cacheKey(); }
};

TEST_F(ResultViews, WinPopUpOffersGiftsAndFliesCoins)
{
    GameView* view = makeGameView(false);
    view->showResultView(nullptr, QStringLiteral("x"));
    EXPECT_EQ(view->resultView(), nullptr);

    view->showResultView(result(500, {2, 4, 9}), QStringLiteral("你猜中了2个，获得"));
    GameWinResultView* popup = view->resultView();
    ASSERT_NE(popup, nullptr);
    // Over the whole game view at the bottom of the screen, on top of everything the game shows.
    EXPECT_EQ(popup->superview(), view);
    EXPECT_EQ(view->subviews().last(), popup);
    EXPECT_EQ(popup->convertRect(popup->bounds(), nullptr), QRectF(0, 467, 375, 200));
    EXPECT_EQ(popup->winResultCountLabel()->text(), QStringLiteral("你猜中了2个，获得"));
    EXPECT_EQ(popup->winResultGoldCountLabel()->text(), QStringLiteral("500"));
    EXPECT_EQ(popup->selectedGiftID(), 2);
    const QPointF highlight = popup->giftItemHighlight()->center();
    const std::vector<int> shown = {2, 4, 9};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(popup->giftIcons().at(i)->image().cacheKey(), giftPicture(shown[i]));
        EXPECT_EQ(popup->giftPrices().at(i)->text(), QString::number(shown[i] * 10));
    }
    // Coins leave for the balance one second later.
    EXPECT_EQ(coinsIn(popup), 0);
    advance(1010);
    EXPECT_EQ(coinsIn(popup), GameWinResultView::kFlyingCoins);

    tapOn(popup->giftButtons().at(2));
    EXPECT_EQ(popup->selectedGiftID(), 9);
    EXPECT_DOUBLE_EQ(popup->giftItemHighlight()->center().x(), popup->giftIcons().at(2)->center().x() + 23);
    EXPECT_DOUBLE_EQ(popup->giftItemHighlight()->center().y(), highlight.y());

    std::vector<qint64> sent;
    QObject context;
    kit::NotificationCenter::defaultCenter().addObserver(&context, GameView::kSendGiftNotification,
                                                         [&sent](const kit::Notification& n) { sent.push_back(n.object.toLongLong()); });
    tapOn(popup->tipButton());
    EXPECT_EQ(sent, std::vector<qint64>{9});

    // A second win before the game removes the pop-up: no new pop-up, coins fly again.
    kit::Clock::shared().runUntilIdle(3000);
    view->showResultView(result(800, {1}), QStringLiteral("again"));
    EXPECT_EQ(view->resultView(), popup);
    EXPECT_EQ(popup->winResultGoldCountLabel()->text(), QStringLiteral("500"));
    advance(1010);
    EXPECT_EQ(coinsIn(popup), GameWinResultView::kFlyingCoins);

    // Closed by the user: off screen, still held; the game's removal releases it.
    tapOn(popup->closeButton());
    EXPECT_EQ(popup->superview(), nullptr);
    EXPECT_EQ(view->resultView(), popup);
    view->removeResultView();
    EXPECT_EQ(view->resultView(), nullptr);
}

// The win line's text is read whole, the longest game text included, on the narrowest phone.
TEST_F(ResultViews, WinTextIsNeverCut)
{
    GameView* view = makeGameView(false);
    view->setFrame(QRectF(0, 0, 320, view->height()));
    view->showResultView(result(20, {1}), QStringLiteral("运气爆棚了!您猜中了香蕉,获得"));
    ASSERT_NE(view->resultView(), nullptr);
    kit::View::layoutPendingViews();
    const kit::Label* label = view->resultView()->winResultCountLabel();
    EXPECT_LE(QFontMetricsF(label->effectiveFont()).horizontalAdvance(label->text()), label->width());
}

// The slots show the offered gifts the gift list knows, in the order offered; the gift highlighted is the
// one the tip sends, whichever slot is tapped, and each slot's price is its own gift's.
TEST_F(ResultViews, TheGiftHighlightedIsTheGiftSent)
{
    std::vector<qint64> sent;
    QObject context;
    kit::NotificationCenter::defaultCenter().addObserver(&context, GameView::kSendGiftNotification,
                                                         [&sent](const kit::Notification& n) { sent.push_back(n.object.toLongLong()); });
    GameView* view = makeGameView(false);
    struct Case {
        QVariantList ids;
        std::vector<qint64> slots; // the gift shown per filled slot
    };
    const std::vector<Case> cases = {
        {{0, 3, 5}, {3, 5}},
        {{0, 5, 6}, {5, 6}},
        {{10}, {10}}, // the last gift of a list of ten
        {{11, 3, -1}, {3}},
        {{1, 2, 3, 4}, {1, 2, 3}},
        {{0, 11}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QVariant(c.ids).toStringList().join(QLatin1Char(',')).toStdString());
        view->showResultView(result(100, c.ids), QStringLiteral("x"));
        GameWinResultView* popup = view->resultView();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->slotGiftIDs(), QList<qint64>(c.slots.begin(), c.slots.end()));
        EXPECT_EQ(popup->selectedGiftID(), c.slots.empty() ? 0 : c.slots.front());
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const bool filled = i < int(c.slots.size());
            EXPECT_EQ(popup->giftButtons().at(i)->isHidden(), !filled);
            if (!filled) {
                EXPECT_TRUE(popup->giftIcons().at(i)->image().isNull());
                EXPECT_TRUE(popup->giftPrices().at(i)->text().isEmpty());
                continue;
            }
            EXPECT_EQ(popup->giftIcons().at(i)->image().cacheKey(), giftPicture(int(c.slots[i])));
            EXPECT_EQ(popup->giftPrices().at(i)->text(), QString::number(c.slots[i] * 10));
        }
        // Each shown gift, tapped, is highlighted and is the one the tip sends; an empty slot changes nothing.
        for (int i = int(c.slots.size()) - 1; i >= 0; --i) {
            tapOn(popup->giftButtons().at(i));
            EXPECT_EQ(popup->selectedGiftID(), c.slots[i]);
            EXPECT_DOUBLE_EQ(popup->giftItemHighlight()->center().x(), popup->giftIcons().at(i)->center().x() + 23);
            sent.clear();
            tapOn(popup->tipButton());
            EXPECT_EQ(sent, std::vector<qint64>{c.slots[i]});
        }
        const qint64 chosen = popup->selectedGiftID();
        popup->selectGift(popup->giftButtons().at(2));
        EXPECT_EQ(popup->selectedGiftID(), c.slots.size() > 2 ? c.slots[2] : chosen);
        // Nothing shown, nothing to send.
        EXPECT_EQ(popup->tipButton()->isEnabled(), !c.slots.empty());
        EXPECT_EQ(popup->giftItemHighlight()->isHidden(), c.slots.empty());
        if (c.slots.empty()) {
            sent.clear();
            tapOn(popup->tipButton());
            EXPECT_TRUE(sent.empty());
        }
        view->removeResultView();
    }

    // A gift list in another order than its ids: each slot shows its own gift's price.
    QJsonArray gifts;
    for (const auto& [id, price] : {std::pair{7, 700}, std::pair{2, 25}, std::pair{5, 5000}})
        gifts.append(QJsonObject{{"gift_id", id}, {"real_points", price}});
    DataCenter::sharedInstance()->setConfigModel(kit::ModelMapping::create<ConfigModel>(QJsonObject{{"gift_list", gifts}}));
    auto* popup = KXView::create<GameWinResultView>(QRectF(0, 0, 375, 200), QVariantList{5, 3, 2, 7}, QString(), 100);
    m_root->addSubview(popup);
    EXPECT_EQ(popup->slotGiftIDs(), (QList<qint64>{5, 2, 7}));
    QStringList prices;
    for (const kit::Label* price : popup->giftPrices())
        prices.append(price->text());
    EXPECT_EQ(prices, (QStringList{"5000", "25", "700"}));
}

// Under the round times the local world seeds, every game's win pop-up stays long enough to read it and to
// send the anchor a gift: from when the game shows it (flop-card and roulette with the result, the card games
// after their showdown) until the result's interval ends and the game clears it.
TEST(SeededRoundTimes, KeepEveryWinPopUpLongEnoughToSendAGift)
{
    constexpr int kReadAndTipSeconds = 8;
    const std::map<int, double> shownAfterResult = {
        {1001, 0},
        {1002, 0},
        {1003, double(BankerGameManager::kResultDelaySeconds)},
        {1004, TexasGameManager::kSettlementDelayMs / 1000.0},
        {1005, double(BankerGameManager::kResultDelaySeconds)},
    };
    for (const devserver::seed::GameRow& row : devserver::seed::kGames) {
        SCOPED_TRACE(row.id);
        ASSERT_TRUE(shownAfterResult.count(row.id));
        EXPECT_GE(row.intervalTime - shownAfterResult.at(row.id), kReadAndTipSeconds);
    }
}

// A game rebuilt in a settled round is made before the room places it: its win pop-up waits for the room, then
// covers the placed view; a view never placed, or whose result was taken away meanwhile, shows none.
TEST_F(ResultViews, APopUpAskedForBeforeTheViewIsPlacedShowsOnceItIs)
{
    installSession(false, 500);
    std::unique_ptr<GameView> loose(GameView::create(QRectF(0, 0, 375, 200), false));
    loose->showResultView(result(100, {1}), QStringLiteral("x"));
    advance(1100);
    EXPECT_EQ(loose->resultView(), nullptr);

    GameView* placed = loose.release();
    placed->setFrame(QRectF(0, 467, 375, 200));
    m_root->addSubview(placed);
    kit::View::layoutPendingViews();
    GameWinResultView* popup = placed->resultView();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->superview(), placed);
    EXPECT_EQ(popup->convertRect(popup->bounds(), nullptr), QRectF(0, 467, 375, 200));
    EXPECT_EQ(popup->winResultGoldCountLabel()->text(), QStringLiteral("100"));
    // Shown once: the view moved again gets no second one.
    placed->removeFromSuperview();
    m_root->addSubview(placed);
    EXPECT_EQ(placed->resultView(), popup);
    EXPECT_EQ(viewsOfClass<GameWinResultView>(placed, true).size(), 1);

    std::unique_ptr<GameView> cleared(GameView::create(QRectF(0, 0, 375, 200), false));
    cleared->showResultView(result(100, {1}), QStringLiteral("x"));
    cleared->removeResultView();
    GameView* clearedPlaced = cleared.release();
    m_root->addSubview(clearedPlaced);
    EXPECT_EQ(clearedPlaced->resultView(), nullptr);
}

TEST_F(ResultViews, WinnersListForTheAnchor)
{
    GameView* view = makeGameView(true);
    auto lists = [view] {
        int n = 0;
        for (const kit::View* sub : view->subviews())
            n += sub->tag() == GameView::kBigWinResultTag ? 1 : 0;
        return n;
    };
    view->removeBigWinResultView();
    view->showBigWinResultView({});
    EXPECT_EQ(lists(), 0);

    // The records that carried the winners go before the panel does.
    const QList<UserRank*> four = ranks(4);
    view->showBigWinResultView(four);
    qDeleteAll(four);
    view->showBigWinResultView(ranks(2));
    ASSERT_EQ(lists(), 2);
    auto* list = qobject_cast<BigWinResultView*>(view->subviews().at(view->subviews().size() - 2));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->frame(), view->bounds());
    kit::View::layoutPendingViews();
    ASSERT_EQ(list->tableView()->numberOfRows(0), 4);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        auto* cell = static_cast<BigWinResultViewCell*>(list->tableView()->cellForRow(kit::IndexPath::forRow(row, 0)));
        ASSERT_NE(cell, nullptr);
        const QImage medal = kit::ImageCache::imageNamed(QStringLiteral("game_rank_%1").arg(row + 1));
        EXPECT_EQ(cell->rank()->image().cacheKey(), medal.cacheKey()); // no picture for place 4: empty
        EXPECT_EQ(cell->name()->text(), QStringLiteral("玩家%1").arg(row + 1));
        EXPECT_EQ(cell->coin()->text(), QString::number(5000000000LL - row));
        EXPECT_EQ(cell->userView()->borderColor(), BigWinResultViewCell::avatarBorderColor());
    }
    EXPECT_TRUE(kit::ImageCache::imageNamed(QStringLiteral("game_rank_4")).isNull());

    view->removeBigWinResultView();
    EXPECT_EQ(lists(), 1);
    auto* last = qobject_cast<BigWinResultView*>(view->subviews().last());
    ASSERT_NE(last, nullptr);
    tapOn(last->closeButton());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(lists(), 0);
}

// The winners' list shows whole rows; when more winners follow than are in sight, a scroll bar at its right
// edge says so, its thumb as long as the share in sight and where that share lies in the list.
TEST_F(ResultViews, TheWinnersListShowsThatMoreFollow)
{
    const QRectF frame(0, 0, 320, 200); // four rows in sight
    auto* all = KXView::create<BigWinResultView>(frame, ranks(4));
    m_root->addSubview(all);
    EXPECT_TRUE(all->scrollThumb()->isHidden());

    auto* more = KXView::create<BigWinResultView>(frame, ranks(6));
    m_root->addSubview(more);
    kit::TableView* table = more->tableView();
    kit::View* thumb = more->scrollThumb();
    ASSERT_EQ(table->height(), 4 * BigWinResultViewCell::kHeight);
    ASSERT_FALSE(thumb->isHidden());
    EXPECT_DOUBLE_EQ(thumb->height(), table->height() * 4 / 6);
    EXPECT_DOUBLE_EQ(thumb->frame().top(), table->frame().top());
    EXPECT_GT(thumb->frame().left(), table->frame().right());
    EXPECT_LE(thumb->frame().right(), frame.width() - 8); // on the panel

    table->setContentOffset(table->maximumContentOffset());
    EXPECT_DOUBLE_EQ(thumb->frame().bottom(), table->frame().bottom());
    EXPECT_DOUBLE_EQ(thumb->height(), table->height() * 4 / 6);
}

TEST_F(ResultViews, BigWinBannerSlidesInRestsAndLeaves)
{
    auto* banner = KXView::create<BigWinView>(QRectF(375, 100, 256, 80), QString(), QStringLiteral("小明"),
                                              QStringLiteral("斗牛"), 5000000000LL);
    m_root->addSubview(banner);
    EXPECT_EQ(banner->messageLabel()->text(), QStringLiteral("小明 在斗牛游戏中赢得"));
    EXPECT_EQ(banner->winCount()->text(), QStringLiteral("5000000000"));
    EXPECT_DOUBLE_EQ(banner->contentBg()->cornerRadius(), 4);
    EXPECT_TRUE(banner->contentBg()->clipsToBounds());

    QPointer<BigWinView> weak(banner);
    banner->showOnPosition(QPointF(187.5, 140), QPointF(-187.5, 140));
    advance(3020);
    EXPECT_EQ(banner->center(), QPointF(187.5, 140));
    advance(1900); // resting
    EXPECT_EQ(banner->center(), QPointF(187.5, 140));
    advance(300);
    EXPECT_LT(banner->center().x(), 187.5);
    advance(3000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(weak.isNull());
}

} // namespace ResultViewsTestCases
