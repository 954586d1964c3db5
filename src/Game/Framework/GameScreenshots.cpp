/*
 * Builds the game screens of the screenshot mode. build checks the name, installs a world (a
 * configuration holding one game, and a session as the anchor or a viewer) and paints a room stage
 * as the root view. It then lays out either a table of cards or a GameView with that screen's tip
 * or pop-up. The public helpers give the games' own screens the same session, people and settled
 * card round. installWorld calls ScreenshotRecords::keep before replacing the data centre's
 * configuration and session, and tearDown calls restore.
 */
#include "Game/Framework/GameScreenshots.h"

#include "App/AlertContainerView.h"
#include "App/DataCenter.h"
#include "App/KXView.h"
#include "App/ScreenshotMode.h"
#include "App/ScreenshotRecords.h"
#include "App/Model/ConfigModel.h"
#include "Game/Framework/BigWinView.h"
#include "Game/Framework/CardView.h"
#include "Game/Framework/FlopCardHelpView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GamePokerView.h"
#include "Game/Framework/GameResult.h"
#include "Game/Framework/GameView.h"
#include "Game/Framework/PokerView.h"
#include "Game/Framework/UserRank.h"
#include "Live/RoomScene.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/Tools.h"
#include "kit/Font.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/ModelMapping.h"
#include "kit/Window.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>

namespace GameScreenshotsDetail {

constexpr qint64 kBalance = GameScreenshots::kBalance;
// The same id goes into the configuration entry and into the game view (setGameId), so the two
// agree.
constexpr int kGameId = 1003;

void installFrameWorld(bool anchor)
{
    GameScreenshots::installWorld(
        QJsonArray{QJsonObject{{"id", kGameId}, {"name", QStringLiteral("斗牛")},
                               {"bet_option", QStringLiteral("10,100,1000,5000")}, {"max_bet", 50000}}},
        anchor);
}

// The room behind the game: a dim stage standing in for the video.
kit::View* makeRoom(kit::Window& window)
{
    const QSizeF size = window.screenSize();
    // Drawn at two pixels per point, as the screen shows it.
    QImage stage(QSize(qRound(size.width() * 2), qRound(size.height() * 2)), QImage::Format_RGB32);
    QPainter p(&stage);
    p.scale(2, 2);
    // A vertical gradient from the top of the stage to its bottom, darkening downward.
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(58, 44, 92));
    g.setColorAt(0.6, QColor(30, 26, 58));
    g.setColorAt(1, QColor(14, 12, 30));
    p.fillRect(QRectF(QPointF(0, 0), size), g);
    p.setRenderHint(QPainter::Antialiasing);
    // The glow is centred at half the width and 28% of the height, with a radius of 55% of the
    // width. For a screen 375 points wide, the centre x is 187.5 and the radius is about 206.
    QRadialGradient light(size.width() * 0.5, size.height() * 0.28, size.width() * 0.55);
    light.setColorAt(0, QColor(255, 200, 160, 90));
    light.setColorAt(1, QColor(255, 200, 160, 0));
    p.fillRect(QRectF(QPointF(0, 0), size), light);
    p.end();
    // A pixel ratio of 2 makes the doubled image report the screen's size in points. For example,
    // a 375×667 screen gives 750×1334 pixels that are shown as 375×667.
    stage.setDevicePixelRatio(2);
    auto* room = new kit::ImageView(stage);
    room->setFrame(QRectF(QPointF(0, 0), size));
    // The stage replaces the window's root view, and every later view of the screen is added to
    // it.
    window.setRootView(room);
    return room;
}

GameView* makeGameView(kit::View* room, bool anchor)
{
    // The game area's height follows from the width. The view sits at the room's bottom: y = room
    // height − h.
    const qreal w = room->width(), h = Tools::getGameAreaHeight(w);
    GameView* view = GameView::create(QRectF(0, room->height() - h, w, h), anchor);
    room->addSubview(view);
    view->setGameId(kGameId);
    if (!anchor) {
        // Only a viewer's bet bar shows a balance, the viewer's kBalance.
        view->gameBetBar()->myCoinLabel()->setText(Tools::formattedCoinString(kBalance));
        // A game places a viewer's history button and countdown in its own middle.
        view->btnHistory()->setCenter(QPointF(10 + view->btnHistory()->width() / 2, 8 + view->btnHistory()->height() / 2));
        // The countdown sits 10 points in from the right edge and 8 points down, mirroring the
        // history button on the left.
        view->gameTimer()->setCenter(QPointF(w - 10 - view->gameTimer()->width() / 2, 8 + view->gameTimer()->height() / 2));
    } else {
        // The anchor's start button is disabled, as it is while a round runs.
        view->gameControlBar()->btnStartGame()->setEnabled(false);
    }
    // Every game-view screen shows the same countdown text.
    view->showTimerWithTime(QStringLiteral("15"));
    return view;
}

// The base game view's settled round: its winners, best first, the viewer among those the list shows at every
// size with what his win pop-up says he won, and two smaller wins after him that the list scrolls to.
constexpr qint64 kFrameViewerWin = 1200;

// The rows follow the order given here, and owner becomes the parent of each.
QList<UserRank*> winners(QObject* owner)
{
    return GameScreenshots::ranking(owner, {{QStringLiteral("夜空中最亮的星"), 128000},
                                            {QStringLiteral("小明"), 56000},
                                            {ScreenshotRecords::kViewerName, kFrameViewerWin},
                                            {QStringLiteral("幸运儿"), 800},
                                            {QStringLiteral("Lucky_88"), 300}});
}

void buildCards(kit::View* room)
{
    const qreal w = room->width();
    // The felt covers the whole room, and every card and caption is placed on it.
    auto* felt = new kit::View(QRectF(0, 0, w, room->height()));
    felt->setBackgroundColor(QColor(16, 92, 62));
    room->addSubview(felt);
    // Each caption spans the width less 12 points on each side, 20 points tall.
    auto caption = [felt, w](qreal y, const QString& text) {
        auto* label = new kit::Label(QRectF(12, y, w - 24, 20), felt);
        label->setFont(kit::Font::boldSystemFont(13));
        label->setTextColor(QColor(255, 255, 255, 210));
        label->setText(text);
    };
    // A row of faces.
    caption(24, QStringLiteral("牌面"));
    const int faces[] = {0, 21, 38, 43, 46, 49};
    // Six columns share the width less 24 points, and column i is centred at 12 + step·(i + 0.5).
    // For w = 375, step is 58.5 and the first centre is at 41.25.
    const qreal step = (w - 24) / 6;
    for (int i = 0; i < 6; ++i) {
        PokerView* card = CardView::cardView<PokerView>(faces[i]);
        felt->addSubview(card);
        card->setCenter(QPointF(12 + step * (i + 0.5), 84));
        card->flop();
    }
    // A back, and cards curled to step 2 from the top edge and from the left corner.
    caption(130, QStringLiteral("牌背与搓牌"));
    // This card, unlike the face row above, is never flopped.
    PokerView* back = CardView::cardView<PokerView>(50);
    felt->addSubview(back);
    back->setCenter(QPointF(12 + step * 0.5, 190));
    PokerView* curled = CardView::cardView<PokerView>(50);
    felt->addSubview(curled);
    curled->setCenter(QPointF(12 + step * 1.5, 190));
    curled->curlUp(2);
    PokerView* corner = CardView::cardView<PokerView>(34);
    felt->addSubview(corner);
    corner->setCenter(QPointF(12 + step * 2.5, 190));
    corner->curlUpFromLeftCorner(2);
    // A larger card laid out from its size.
    GamePokerView* big = CardView::cardView<GamePokerView>(44);
    felt->addSubview(big);
    // The frame is set before the centre, so setCenter places the 64×88 size; the reverse order
    // would shift the card's position.
    big->setFrame(QRectF(0, 0, 64, 88));
    big->setCenter(QPointF(12 + step * 4.5, 190));
    big->flop();
    // Bet cards with their stakes.
    caption(250, QStringLiteral("竞猜卡牌"));
    for (int i = 0; i < 6; ++i) {
        // Bet cards take the values 1 to 6 in column order.
        FlopCardView* card = CardView::cardView<FlopCardView>(i + 1);
        felt->addSubview(card);
        card->setCenter(QPointF(12 + step * (i + 0.5), 316));
        // Only the sixth bet card stays unflopped.
        if (i != 5)
            card->flop();
        // The second card carries the user's 100 plus 2400 from others; the fourth carries 125000
        // from others alone.
        if (i == 1)
            card->addMyBet(100);
        if (i == 1 || i == 3)
            card->addOtherBet(i == 1 ? 2400 : 125000);
    }
}

} // namespace GameScreenshotsDetail

void GameScreenshots::registerScreens()
{
    ScreenshotMode::addScreens(screenNames(), [](const QString& name, kit::Window& window) { build(name, window); },
                               &GameScreenshots::tearDown);
}

QStringList GameScreenshots::screenNames()
{
    return {QStringLiteral("game-frame-viewer"), QStringLiteral("game-frame-anchor"), QStringLiteral("win-result"),
            QStringLiteral("bigwin-result"),     QStringLiteral("help-history"),      QStringLiteral("cards")};
}

bool GameScreenshots::build(const QString& name, kit::Window& window)
{
    using namespace GameScreenshotsDetail;
    if (!screenNames().contains(name))
        return false;
    // Only these two screens sign in as the anchor; the rest are a viewer's.
    const bool anchor = name == QLatin1String("game-frame-anchor") || name == QLatin1String("bigwin-result");
    installFrameWorld(anchor);
    kit::View* room = makeRoom(window);

    // The cards screen returns before any GameView is made, so it shows the stage and felt alone.
    if (name == QLatin1String("cards")) {
        buildCards(room);
        return true;
    }
    GameView* view = makeGameView(room, anchor);
    if (name == QLatin1String("game-frame-viewer")) {
        view->showTipWithTipName(QStringLiteral("game_tip_user_startBet1"));
    } else if (name == QLatin1String("game-frame-anchor")) {
        view->showTipWithTipName(QStringLiteral("game_tip_dealer_waitBet1"));
    } else if (name == QLatin1String("win-result")) {
        // The result is parented to the view. Its win_chips matches the viewer's row in winners(),
        // so the pop-up and the winners' list agree.
        auto* result = new GameResult(view);
        result->win_count = 2;
        result->win_chips = kFrameViewerWin;
        result->gift_ids = {1, 3, 5};
        view->showResultView(result, QStringLiteral("你猜中了2个，获得"));
    } else if (name == QLatin1String("bigwin-result")) {
        view->showTipWithTipName(QStringLiteral("game_tip_dealer_waitResult"));
        // The winners are parented to the view, which therefore owns them.
        view->showBigWinResultView(winners(view));
        // Where a room of this size lets big wins cross.
        const qreal w = room->width();
        // The banner's top comes from the room scene's announcement layout for this room size.
        const qreal top = RoomScene::announcementLayout(room->bounds().size()).bigWinTop;
        const ScreenshotRecords::Person top1 = ScreenshotRecords::person(QStringLiteral("夜空中最亮的星"));
        // The banner is created at x = w, past the right edge, then centred horizontally while
        // keeping its y.
        auto* banner = KXView::create<BigWinView>(QRectF(w, top, 256, 80), top1.avatar, top1.name,
                                                  QStringLiteral("斗牛"), 128000);
        room->addSubview(banner);
        banner->setCenter(QPointF(w / 2, banner->center().y()));
    } else if (name == QLatin1String("help-history")) {
        const qreal w = room->width(), h = room->height();
        // The help and history pop-up is 300 points tall at the room's bottom.
        auto* help = KXView::create<FlopCardHelpView>(QRectF(0, h - 300, w, 300));
        help->setNeedCellLines(true);
        help->setNeedNewIcon(true);
        help->setRecords({QVariantList{1, 4, 2}, QVariantList{3, 3, 6}, QVariantList{5, 2, 1}, QVariantList{2, 6, 4},
                          QVariantList{6, 1, 3}});
        help->setHelpText(QStringLiteral("1、主播开始游戏后，您可以下注。"));
        // The alert container is shown for the room before the help view is added to it.
        AlertContainerView::showView(nullptr, room);
        room->addSubview(help);
    }
    // Each known name ends here with true; only unknown names return false above.
    return true;
}

void GameScreenshots::installWorld(const QJsonArray& gameConfig, bool anchor)
{
    using namespace GameScreenshotsDetail;
    // keep runs before the data centre's configuration and session are replaced, so tearDown's
    // restore can bring them back.
    ScreenshotRecords::keep();
    DataCenter* data = DataCenter::sharedInstance();

    const QJsonObject config{{"game_config", gameConfig}, {"gift_list", ScreenshotRecords::giftList()},
                             {"common_config", QJsonObject{{"auto_play_game", 1}}}};
    data->setConfigModel(kit::ModelMapping::create<ConfigModel>(config));

    auto* session = new LoginModel();
    // The id and the user info both switch on anchor, so the session is wholly the anchor's or
    // wholly the viewer's.
    session->ID = anchor ? ScreenshotRecords::kAnchorId : ScreenshotRecords::kViewerId;
    // Pictures named by path come from the resource host's pictures beside the program.
    session->res_url = ScreenshotMode::resourceUrl();
    session->setUserInfo(kit::ModelMapping::create<UserInfo>(
        anchor ? ScreenshotRecords::anchorInfo() : ScreenshotRecords::viewerInfo()));
    data->setLoginModel(session);
}

void GameScreenshots::installWorld(bool anchor, qint64 gameId, const QString& gameName)
{
    // Same chips and maximum stake as installFrameWorld, for whatever game id and name the caller
    // gives.
    installWorld(QJsonArray{QJsonObject{{"id", gameId}, {"name", gameName},
                                        {"bet_option", QStringLiteral("10,100,1000,5000")}, {"max_bet", 50000}}},
                 anchor);
}

QString GameScreenshots::anchorAvatar()
{
    return ScreenshotRecords::kAnchorAvatar;
}

kit::View* GameScreenshots::makeRoom(kit::Window& window)
{
    return GameScreenshotsDetail::makeRoom(window);
}

QList<UserRank*> GameScreenshots::ranking(QObject* owner, const QList<Chips>& rows)
{
    QList<UserRank*> list;
    for (const Chips& row : rows) {
        const ScreenshotRecords::Person who = ScreenshotRecords::person(row.name);
        auto* rank = new UserRank(owner);
        // The person's id text becomes the numeric user_id; text that is not a number gives 0.
        rank->user_id = who.id.toLongLong();
        rank->user_name = who.name;
        rank->user_icon = who.avatar;
        rank->user_chips = row.chips;
        list.append(rank);
    }
    return list;
}

GameResult* GameScreenshots::makeResult(QObject* owner, qint64 winChips, const QList<Chips>& winners)
{
    auto* result = new GameResult(owner);
    // A positive win counts as one guess won. The anchor's 0 gives win_count 0.
    result->win_count = winChips > 0 ? 1 : 0;
    result->win_chips = winChips;
    result->gift_ids = {1, 3, 5};
    // The winners are parented to the result, so deleting the result frees them too.
    result->leaderboard_list = ranking(result, winners);
    return result;
}

QList<GameScreenshots::Chips> GameScreenshots::cardGameStakes()
{
    return {{QStringLiteral("夜空中最亮的星"), 5000},
            {QStringLiteral("小明"), 1500},
            {ScreenshotRecords::kViewerName, kViewerCardStake},
            {QStringLiteral("幸运儿"), 500}};
}

qint64 GameScreenshots::cardGameStakeTotal()
{
    // With the stakes listed, the total is 5000 + 1500 + 1000 + 500 = 8000.
    qint64 total = 0;
    for (const Chips& stake : cardGameStakes())
        total += stake.chips;
    return total;
}

QVariantList GameScreenshots::cardGameBetInfo()
{
    QVariantList bets;
    for (const Chips& stake : cardGameStakes())
        bets.append(QVariantMap{{"user_id", ScreenshotRecords::person(stake.name).id.toLongLong()},
                                {"user_bets", QStringLiteral("1#%1").arg(stake.chips)}});
    return bets;
}

GameResult* GameScreenshots::cardGameResult(QObject* owner, bool anchor)
{
    QList<Chips> winners;
    for (const Chips& stake : cardGameStakes())
        winners.append({stake.name, 2 * stake.chips});
    // The viewer's win is 2 × 1000 = 2000; the anchor gets 0, so no pop-up count.
    return makeResult(owner, anchor ? 0 : 2 * kViewerCardStake, winners);
}

void GameScreenshots::tearDown()
{
    using namespace GameScreenshotsDetail;
    // Puts back what installWorld's keep saved.
    ScreenshotRecords::restore();
}
