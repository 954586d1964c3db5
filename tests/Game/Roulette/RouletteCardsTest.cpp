/*
 * Tests the roulette card row and game view against a game 1002 configuration installed for each
 * test. It covers odds text, stakes and reset, the flip animations, where stake badges sit while
 * cards lie back, that round records are not kept on views, win texts per segment, and the help
 * pages. The fixture puts the shared clock in manual mode, so animations move only when a test
 * advances it. The fixture's vector owns the views. TearDown releases them, runs the clock to
 * idle, restores the earlier configuration and flushes deferred deletes, in that order.
 */
#include "App/DataCenter.h"
#include "App/Model/ConfigModel.h"
#include "Game/Framework/BigWinResultView.h"
#include "Game/Framework/DataCenterConfig.h"
#include "Game/Framework/GameResult.h"
#include "Game/Framework/UserRank.h"
#include "Game/Roulette/RouletteCardGroupView.h"
#include "Game/Roulette/RouletteCardView.h"
#include "Game/Roulette/RouletteGameView.h"
#include "kit/Clock.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace RouletteCardsTestCases {

namespace RouletteCardsTestDetail {

// The data centre's configuration holds game 1002 with these odds and wheel ids while a test runs.
class RouletteCards : public ::testing::Test {
protected:
    // With a manual clock, time moves only through advance or runUntilIdle, so animation states
    // can be checked at exact moments.
    void SetUp() override { kit::Clock::shared().setManual(true); }
    void TearDown() override
    {
        // Views are released first, and the clock then runs whatever is pending (at most 20000 ms)
        // before the configuration is restored.
        views.clear();
        kit::Clock::shared().runUntilIdle(20000);
        m_config.restore();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Odds become card_list "multi" entries in order, and wheel ids become payout_config entries.
    // The default wheel is ids 1 to 6, and bet_option is fixed at "10,100".
    void configure(const QList<int>& odds, const QList<int>& wheel = {1, 2, 3, 4, 5, 6})
    {
        QJsonArray cards, payout;
        for (int multi : odds)
            cards.append(QJsonObject{{"multi", multi}});
        for (int id : wheel)
            payout.append(QJsonObject{{"id", id}});
        const QJsonObject config{{"game_config", QJsonArray{QJsonObject{
                                     {"id", 1002}, {"card_list", cards}, {"payout_config", payout},
                                     {"bet_option", "10,100"}}}}};
        m_config.install(config);
    }
    std::vector<std::unique_ptr<kit::View>> views;

private:
    // Holds the configuration that was in place before, so TearDown can restore it.
    gametest::DataCenterConfig m_config;
};

} // namespace RouletteCardsTestDetail

using namespace RouletteCardsTestDetail;

TEST_F(RouletteCards, OddsStakesAndReset)
{
    configure({2, 3, 5});
    auto* group = new RouletteCardGroupView(QRectF(0, 0, 320, 100));
    views.emplace_back(group);
    const QList<RouletteCardView*>& cards = group->views();
    // The row has six cards even though only three odds are configured here.
    ASSERT_EQ(cards.size(), 6);
    // Missing card_list entries give no odds text.
    QStringList odds;
    for (RouletteCardView* card : cards)
        odds.append(card->lblValue()->text());
    EXPECT_EQ(odds, (QStringList{"X2", "X3", "X5", "", "", ""}));
    // The row fits a 320-point screen.
    EXPECT_GE(cards.first()->center().x() - cards.first()->cardSize().width() / 2, 0);
    EXPECT_LE(cards.last()->center().x() + cards.last()->cardSize().width() / 2, 320);

    RouletteCardView* second = cards.at(1);
    EXPECT_TRUE(second->imageView()->isHidden());
    // betIndex takes card ids from 1, so id 2 is cards.at(1). Amounts add up: 100 then -100 gives
    // "0". The badge stays visible at 0, and the staked id becomes currentSelectedCardIndex.
    group->betIndex(2, 100);
    EXPECT_EQ(second->lblTotal()->text(), "100");
    EXPECT_FALSE(second->imageView()->isHidden());
    group->betIndex(2, -100);
    EXPECT_EQ(second->lblTotal()->text(), "0");
    EXPECT_FALSE(second->imageView()->isHidden());
    EXPECT_EQ(group->currentSelectedCardIndex.get(), 2);

    // Items name their card before the first "#" and the amount after the last; other cards are ignored.
    group->resumeBetInfo({"3#40", "3#x#60", "7#500", "0#5"});
    // "3#40" and "3#x#60" both name card 3, giving 40 + 60 = 100. "7#500" and "0#5" name cards
    // outside 1 to 6 and change nothing.
    EXPECT_EQ(cards.at(2)->total(), 100);
    for (int k : {0, 3, 4, 5})
        EXPECT_EQ(cards.at(k)->total(), 0) << k;

    // reset sets every total to "0", hides every badge and clears the selection to -1.
    group->reset();
    for (RouletteCardView* card : cards) {
        EXPECT_EQ(card->lblTotal()->text(), "0");
        EXPECT_TRUE(card->imageView()->isHidden());
    }
    EXPECT_EQ(group->currentSelectedCardIndex.get(), -1);
}

TEST_F(RouletteCards, TurnsAllCardsAndTheWinnerAlone)
{
    configure({2, 3, 4, 5, 10, 20});
    auto* group = new RouletteCardGroupView(QRectF(0, 0, 375, 100));
    views.emplace_back(group);
    int done = 0;
    // With no delay every card lies back within 3000 ms, and the completion runs once.
    group->flipDown(0, [&] { ++done; });
    kit::Clock::shared().advance(3000);
    EXPECT_EQ(done, 1);
    for (RouletteCardView* card : group->views())
        EXPECT_NEAR(card->layerTransform().rotationX, RouletteCardGroupView::kFlipDownRadians, 1e-2);

    // With a delay the last card starts five delays after the first.
    group->flipUp(0.1, [&] { ++done; });
    // At 450 ms the last card has not started, since it waits 5 × 0.1 s = 500 ms, and the
    // completion has not run.
    kit::Clock::shared().advance(450);
    EXPECT_NEAR(group->views().last()->layerTransform().rotationX, RouletteCardGroupView::kFlipDownRadians, 1e-2);
    EXPECT_EQ(done, 1);
    kit::Clock::shared().advance(3000);
    EXPECT_EQ(done, 2);
    EXPECT_NEAR(group->views().last()->layerTransform().rotationX, 0, 1e-2);

    group->flipDown(0);
    group->showWinWithIndex(3);
    // showWinWithIndex takes a 0-based index; 6 and -1 fall outside 0 to 5 and turn nothing up.
    group->showWinWithIndex(6);
    group->showWinWithIndex(-1);
    kit::Clock::shared().advance(3000);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(group->views().at(i)->layerTransform().rotationX, i == 3 ? 0 : RouletteCardGroupView::kFlipDownRadians, 1e-2);
}

// A card's total stays readable whichever way the card lies: while the cards lie back each staked card's badge
// stands upright over the card's place, growing with the total there; it turns with its card again once the card
// stands up, the winner's alone at first.
TEST_F(RouletteCards, AStakeStaysUprightOverItsCardWhileTheCardLiesBack)
{
    configure({2, 3, 4, 5, 10, 20});
    auto* group = new RouletteCardGroupView(QRectF(0, 0, 320, 100));
    views.emplace_back(group);
    const QList<RouletteCardView*>& cards = group->views();
    group->betIndex(2, 100);
    group->betIndex(4, 5000);
    // Maps a view's bounds into the group's coordinates, so badge and card places compare in one
    // space.
    const auto onGroup = [group](kit::View* v) { return v->convertRect(v->bounds(), group); };
    const auto standsOver = [&](RouletteCardView* card) {
        kit::ImageView* badge = card->imageView();
        const QRectF area = onGroup(badge);
        // The badge must sit in the group's badge layer and keep its full height, not
        // foreshortened by the card's tilt. Its right edge must meet the card's right edge, and it
        // must end above the card's centre but within half a card height of it.
        const QPointF bottom = card->superview()->convertPoint(card->center(), group);
        SCOPED_TRACE(card->cardID());
        EXPECT_EQ(badge->superview(), group->badgeLayer());
        EXPECT_NEAR(area.height(), badge->height(), 1e-6);
        EXPECT_NEAR(area.right(), bottom.x() + card->cardSize().width() / 2, 1e-6);
        EXPECT_LE(area.bottom(), bottom.y());
        EXPECT_GT(area.bottom(), bottom.y() - card->cardSize().height() / 2);
    };
    group->flipDown(0);
    kit::Clock::shared().advance(3000);
    // Indexes 1 and 3 (ids 2 and 4) hold stakes; card 0 has none, so its badge stays hidden.
    for (int k : {1, 3})
        standsOver(cards.at(k));
    EXPECT_TRUE(cards.at(0)->imageView()->isHidden());
    // A stake that arrives while the cards lie back (a round joined late) shows there too.
    group->betIndex(4, 120000);
    EXPECT_EQ(cards.at(3)->lblTotal()->text(), "125000");
    standsOver(cards.at(3));

    // Once the winner stands up, its badge returns into its own card, while the other staked badge
    // stays upright in the badge layer.
    group->showWinWithIndex(3);
    kit::Clock::shared().advance(3000);
    EXPECT_EQ(cards.at(3)->imageView()->superview(), cards.at(3));
    standsOver(cards.at(1));
    // Checked without advancing the clock: a zero-delay flipUp returns every badge to its card
    // immediately.
    group->flipUp(0);
    for (RouletteCardView* card : cards)
        EXPECT_EQ(card->imageView()->superview(), card);
}

// Each round's winners and result are read for that round: nothing of it stays on the view, whose panel
// keeps its own rows.
TEST_F(RouletteCards, RoundRecordsGoWithTheRound)
{
    configure({2, 3, 4, 5, 10, 20});
    auto* anchor = GameView::create<RouletteGameView>(QRectF(0, 0, 375, 300), true);
    views.emplace_back(anchor);
    const QVariantMap winners{{"leaderboard_list", QVariantList{QVariantMap{{"user_id", 7}, {"user_name", "小七"}, {"user_chips", 70}},
                                                               QVariantMap{{"user_id", 8}, {"user_name", "小八"}, {"user_chips", 80}}}}};
    for (int round = 0; round < 3; ++round) {
        // Each round sends status 0 and then status 4 with two winners. After three rounds no
        // UserRank is left as a direct child of the view.
        anchor->handleGameStatus(0, {});
        anchor->handleGameStatus(4, winners);
    }
    EXPECT_TRUE(anchor->findChildren<UserRank*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    BigWinResultView* panel = nullptr;
    // The last BigWinResultView among the subviews is taken. It holds two rows, not six, so rounds
    // do not pile up in it.
    for (kit::View* sub : anchor->subviews()) {
        if (auto* shown = qobject_cast<BigWinResultView*>(sub))
            panel = shown;
    }
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->users().size(), 2);
    EXPECT_EQ(panel->users().at(1)->user_name, QStringLiteral("小八"));

    auto* viewer = GameView::create<RouletteGameView>(QRectF(0, 0, 375, 300), false);
    views.emplace_back(viewer);
    viewer->setGameConfig(DataCenter::sharedInstance()->gameConfigForId(1002));
    // A stake on id 1 gives the viewer a winning round. Three results leave no GameResult anywhere
    // among the view's children.
    viewer->resumeBetInfo({QStringLiteral("1#10")});
    for (int round = 0; round < 3; ++round)
        viewer->handleGameStatus(4, {{"win_chips", 40}, {"win_count", 1}});
    EXPECT_TRUE(viewer->findChildren<GameResult*>().isEmpty());
}

TEST_F(RouletteCards, WinTextsFollowTheWinningSegment)
{
    // The wheel ids are 1, 3, 6 and 9. Index 0 reads id 1, 1 reads id 3 and 2 reads id 6; index 3
    // reads id 9, which has no text, and index 4 is past the list.
    configure({2, 3, 4, 5, 10, 20}, {1, 3, 6, 9});
    auto* view = GameView::create<RouletteGameView>(QRectF(0, 0, 375, 300), false);
    views.emplace_back(view);
    view->setGameConfig(DataCenter::sharedInstance()->gameConfigForId(1002));
    const struct {
        int index;
        const char* text;
    } cases[] = {
        {0, "运气爆棚了!您猜中了香蕉,获得"},
        {1, "哇,太棒了!您猜中了黄瓜,获得"},
        {2, "恭喜!您猜中了番茄,获得"},
        {3, ""},  // an id outside 1 to 6
        {4, ""},  // outside payout_config
        {-1, ""},
    };
    for (const auto& c : cases) {
        view->setRouletteIndex(c.index);
        EXPECT_EQ(view->getResultString(), QString::fromUtf8(c.text)) << c.index;
    }
    // An index outside the list turns no card up.
    view->handleGameStatus(3, {});
    view->setRouletteIndex(4);
    view->startRouletteViewRoll();
    kit::Clock::shared().advance(15000);
    for (RouletteCardView* card : view->cardGroupView()->views())
        EXPECT_NEAR(card->layerTransform().rotationX, RouletteCardGroupView::kFlipDownRadians, 1e-2);
}

// Both roulette help pages show the six vegetables as the cards and the wheel draw them (the resource host's
// copy of each card's picture), each named as the win text of its id names it.
TEST_F(RouletteCards, HelpPagesShowEachCardsVegetableUnderItsName)
{
    configure({2, 3, 4, 5, 10, 20});
    auto* view = GameView::create<RouletteGameView>(QRectF(0, 0, 375, 300), false);
    views.emplace_back(view);
    view->setGameConfig(DataCenter::sharedInstance()->gameConfigForId(1002));
    // Help pages are read from the res folder beside the executable.
    const QString res = QCoreApplication::applicationDirPath() + QStringLiteral("/res/");
    // Captures the image path relative to res, the card's single-digit id, and the name text after
    // <br> in the same cell.
    static const QRegularExpression cell(QStringLiteral("<img src=\"\\.\\./\\.\\./\\.\\./(game/card_(\\d)\\.png)\"[^>]*><br>([^<]+)</td>"));
    for (const char* role : {"user", "anchor"}) {
        SCOPED_TRACE(role);
        QFile page(res + QStringLiteral("gamehelp/1002/%1/help.html").arg(QLatin1String(role)));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        QList<int> ids;
        for (QRegularExpressionMatchIterator it = cell.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const int id = m.captured(2).toInt();
            ids.append(id);
            // setRouletteIndex takes a 0-based index; with the default wheel 1 to 6, index id - 1
            // reads id.
            view->setRouletteIndex(id - 1);
            EXPECT_TRUE(view->getResultString().contains(m.captured(3))) << id << " named " << m.captured(3).toStdString();
            QImage shown(res + m.captured(1));
            QImage card = kit::ImageCache::imageNamed(QStringLiteral("card_logo_%1.png").arg(id));
            ASSERT_FALSE(shown.isNull());
            ASSERT_FALSE(card.isNull());
            // The cached card may carry another device pixel ratio. It is set to 1, and both
            // images go to ARGB32, so only pixels are compared.
            card.setDevicePixelRatio(1);
            EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), card.convertToFormat(QImage::Format_ARGB32)) << id;
        }
        // Each page must show ids 1 to 6 once each, in that order.
        EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4, 5, 6}));
    }
}

} // namespace RouletteCardsTestCases
