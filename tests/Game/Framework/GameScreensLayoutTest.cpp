#include "App/ScreenshotMode.h"
#include "App/WindowFixture.h"
#include "Game/Bullfight/BullfightCardGroupView.h"
#include "Game/Bullfight/BullfightFlopView.h"
#include "Game/Bullfight/BullfightCoinView.h"
#include "Game/Bullfight/BullfightFightView.h"
#include "Game/Bullfight/BullfightGameView.h"
#include "Game/CardGames/GameCoinView.h"
#include "Game/CardGames/GameVSAnimationView.h"
#include "Game/CardGames/GameCardTypeView.h"
#include "Game/FlopCard/FlopCardGameView.h"
#include "Game/FlopCard/FlopCardPlayerGameView.h"
#include "Game/FlopCard/FlopCardDealerGameView.h"
#include "Game/FlopCard/FlopCardGroupView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/BigWinResultView.h"
#include "Game/Framework/CardView.h"
#include "Game/Framework/FlopCardHelpView.h"
#include "Game/Framework/GameTipView.h"
#include "Game/Framework/GameRankView.h"
#include "Game/Framework/GameView.h"
#include "Game/Framework/GameWinResultView.h"
#include "Game/Framework/PokerView.h"
#include "Game/Roulette/RouletteCardView.h"
#include "Game/Texas/TexasFlopView.h"
#include "Game/Texas/TexasGameView.h"
#include "Game/ThreeCards/ThreeCardsGameView.h"
#include "kit/Button.h"
#include "kit/Clock.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/TableView.h"
#include "kit/TableViewCell.h"
#include "kit/Window.h"
#include "common/DrawnOver.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace GameScreensLayoutTestCases {

const QSizeF kSizes[] = {kit::Window::kScreen320x480, kit::Window::kScreen320x568, kit::Window::kScreen375x667,
                         kit::Window::kScreen414x736};

QRectF onScreen(const kit::View* view)
{
    return view->convertRect(view->bounds(), nullptr);
}

// Drawn: neither it nor an ancestor hidden or transparent.
bool shown(const kit::View* view)
{
    for (const kit::View* v = view; v; v = v->superview()) {
        if (v->isHidden() || v->alpha() <= 0.01)
            return false;
    }
    return true;
}

GameView* gameViewIn(kit::Window& window)
{
    const QList<GameView*> views = viewsOfClass<GameView>(&window, true);
    return views.isEmpty() ? nullptr : views.first();
}

// The area of a card a player reads: the card itself (the roulette's bet card is the upper half of its view).
QRectF faceOf(CardView* card)
{
    if (auto* bet = qobject_cast<RouletteCardView*>(card))
        return bet->convertRect(QRectF(QPointF(0, 0), bet->cardSize()), nullptr);
    return onScreen(card);
}

// Part of a pop-up or result view that lies above the game's own views.
bool aboveTheGame(GameView* game, kit::View* view)
{
    for (kit::View* v = view; v && v != game; v = v->superview()) {
        if (v->superview() == game && v->zPosition() > 0)
            return true;
    }
    return false;
}

// What the game view hands a tap at that screen point to.
kit::View* tapped(GameView* game, const QPointF& screenPoint)
{
    return game->hitTest(game->convertPointFrom(screenPoint, nullptr));
}

bool overlaps(const QRectF& a, const QRectF& b, qreal by = 1)
{
    const QRectF both = a.intersected(b);
    return both.width() > by && both.height() > by;
}

// What a viewer reads while a tip shows, which the tip must leave in view: his own cards, the countdown, the
// round's stake badge and the lines of a ranking.
QList<kit::View*> keptInView(GameView* game)
{
    QList<kit::View*> kept;
    if (game->isAnchor())
        return kept;
    kit::View* ownRow = nullptr;
    if (auto* bullfight = qobject_cast<BullfightGameView*>(game))
        ownRow = bullfight->playerCardGroupView();
    else if (auto* texas = qobject_cast<TexasGameView*>(game))
        ownRow = texas->playerCardsView();
    else if (auto* three = qobject_cast<ThreeCardsGameView*>(game))
        ownRow = three->userPokerGroupView();
    if (ownRow && shown(ownRow))
        for (CardView* card : viewsOfClass<CardView>(ownRow, true))
            kept.append(card);
    // The flop-card board's cards, each with the stakes on it.
    if (auto* board = qobject_cast<FlopCardGameView*>(game))
        for (FlopCardView* card : board->cardGroupView()->cardViews())
            if (shown(card))
                kept.append(card);
    if (game->gameTimer()->superview() && shown(game->gameTimer()))
        kept.append(game->gameTimer());
    for (GameCoinView* badge : viewsOfClass<GameCoinView>(game, true))
        kept.append(badge);
    for (BullfightCoinView* badge : viewsOfClass<BullfightCoinView>(game, true))
        kept.append(badge);
    for (GameRankView* ranking : viewsOfClass<GameRankView>(game, true))
        for (kit::Label* label : viewsOfClass<kit::Label>(ranking, true))
            if (!label->text().isEmpty())
                kept.append(label);
    return kept;
}

// The pile the cards are dealt from, where the game has one.
kit::View* dealPile(GameView* game)
{
    if (auto* bullfight = qobject_cast<BullfightGameView*>(game))
        return bullfight->dealView();
    if (auto* texas = qobject_cast<TexasGameView*>(game))
        return texas->dealView();
    if (auto* three = qobject_cast<ThreeCardsGameView*>(game))
        return three->btnDeal();
    return nullptr;
}

// The round badges of the card games: the time left and the stake.
QList<kit::View*> roundBadges(GameView* game)
{
    QList<kit::View*> badges;
    for (GameCoinView* badge : viewsOfClass<GameCoinView>(game))
        badges.append(badge);
    for (BullfightCoinView* badge : viewsOfClass<BullfightCoinView>(game))
        badges.append(badge);
    return badges;
}

// What a player reads in a phase, whoever he is: the open cards (the flop-card board's own only while no
// drawn card lies over it), the countdown, and the round badge with the time left and the stake.
QList<kit::View*> readByAPlayer(GameView* game)
{
    QList<kit::View*> read;
    auto* board = qobject_cast<FlopCardGameView*>(game);
    const bool revealOverBoard = board && board->cardViewInFlopViewWithIndex(0);
    for (FlopCardView* card : viewsOfClass<FlopCardView>(game, true)) {
        // A card in flight (the game view's own until it lands) is on its way, not read.
        if (!card->isOpen() || card->superview() == game)
            continue;
        if (revealOverBoard && card->isDescendantOfView(board->cardGroupView()))
            continue;
        read.append(card);
    }
    if (game->gameTimer()->isDescendantOfView(game) && shown(game->gameTimer()))
        read.append(game->gameTimer());
    if (board && !board->leftButtons().isEmpty())
        read.append(board->leftButtons().last());
    for (kit::View* badge : roundBadges(game))
        if (shown(badge))
            read.append(badge);
    return read;
}

// The card drawn over the view that covers part of it, if any (cards in flight aside).
CardView* cardOver(GameView* game, kit::View* view)
{
    for (CardView* card : viewsOfClass<CardView>(game, true)) {
        if (card == view || card->superview() == game || card->isDescendantOfView(view) || view->isDescendantOfView(card))
            continue;
        if (overlaps(faceOf(card), onScreen(view)) && drawnOver(card, view))
            return card;
    }
    return nullptr;
}

// The stakes the viewer holds that nothing shows in view: a round badge hidden with a stake on it, a stake on a
// flop-card board card whose amount is nowhere uncovered at its place, a roulette card's total turned away with
// its card or under another.
QStringList stakesOutOfView(GameView* game)
{
    QStringList lost;
    for (GameCoinView* badge : viewsOfClass<GameCoinView>(game))
        if (badge->betAmount() > 0 && !shown(badge))
            lost << QStringLiteral("a round badge of %1 hidden").arg(badge->betAmount());
    for (BullfightCoinView* badge : viewsOfClass<BullfightCoinView>(game))
        if (badge->betAmount() > 0 && !shown(badge))
            lost << QStringLiteral("a round badge of %1 hidden").arg(badge->betAmount());
    auto* board = qobject_cast<FlopCardGameView*>(game);
    for (FlopCardView* card : board ? board->cardGroupView()->cardViews() : QList<FlopCardView*>()) {
        if (card->myBets() <= 0 || !card->myBetsBg())
            continue;
        const QRectF place = onScreen(card->myBetsBg());
        bool inView = false;
        for (kit::Label* label : viewsOfClass<kit::Label>(game, true))
            inView = inView || (label->text() == card->myBetsLabel()->text() && overlaps(onScreen(label), place)
                                && !cardOver(game, label));
        if (!inView)
            lost << QStringLiteral("the stake of %1 on card %2 under a card").arg(card->myBets()).arg(card->cardID());
    }
    // A roulette card's total stands upright and whole whichever way its card lies.
    for (RouletteCardView* card : viewsOfClass<RouletteCardView>(game)) {
        if (!card->selected())
            continue;
        kit::View* badge = card->imageView();
        const QRectF area = onScreen(badge);
        if (!shown(badge) || area.height() < badge->height() - 0.5 || cardOver(game, badge))
            lost << QStringLiteral("the total of %1 on bet card %2 %3 high").arg(card->total()).arg(card->cardID()).arg(area.height());
    }
    return lost;
}

// The rows of the tables in view that lie in their table's visible area only in part.
QStringList cutRows(kit::View* root)
{
    QStringList cut;
    for (kit::TableView* table : viewsOfClass<kit::TableView>(root, true)) {
        const QRectF visible = onScreen(table);
        for (kit::TableViewCell* cell : table->visibleCells()) {
            const QRectF row = onScreen(cell);
            if (overlaps(row, visible, 0.5) && !visible.adjusted(-0.5, -0.5, 0.5, 0.5).contains(row))
                cut.append(QStringLiteral("row at %1-%2 of a table %3-%4")
                               .arg(row.top()).arg(row.bottom()).arg(visible.top()).arg(visible.bottom()));
        }
    }
    return cut;
}

struct Screen {
    const char* name;
    // Cards a viewer taps to stake in this phase, reached through the round's own phase display (the tip
    // must leave them free once the phase has begun).
    bool cardsToTap = false;
    // The phase dims the whole board under a layer of its own (the viewer's board before a round, the drawn
    // cards shown large, the fight), which takes the taps until it goes.
    bool dimmed = false;
};

const Screen kScreens[] = {
    {"game-1001-waiting", false, true}, {"game-1001-waiting-anchor"}, {"game-1001-draw"}, {"game-1001-anchor"},
    {"game-1001-viewer"}, {"game-1001-flop", false, true}, {"game-1001-win"}, {"game-1001-result", false, true},
    {"game-1002-waiting"}, {"game-1002-waiting-anchor"}, {"game-1002-anchor"}, {"game-1002-viewer", true},
    {"game-1002-spin"}, {"game-1002-flop"}, {"game-1002-win"}, {"game-1002-bigwin"},
    {"game-1003-waiting"}, {"game-1003-waiting-anchor"}, {"game-1003-deal"}, {"game-1003-anchor"},
    {"game-1003-viewer"}, {"game-1003-flop", false, true}, {"game-1003-fight", false, true}, {"game-1003-win"},
    {"game-1003-bigwin"},
    {"game-1004-waiting"}, {"game-1004-waiting-anchor"}, {"game-1004-deal"}, {"game-1004-anchor"},
    {"game-1004-viewer"}, {"game-1004-flop", false, true}, {"game-1004-showdown"}, {"game-1004-win"},
    {"game-1004-bigwin"},
    {"game-1005-waiting"}, {"game-1005-waiting-anchor"}, {"game-1005-deal"}, {"game-1005-anchor"},
    {"game-1005-viewer"}, {"game-1005-flop", false, true}, {"game-1005-vs"}, {"game-1005-win"},
    {"game-1005-bigwin"},
};

// In every game, at every phone size and in every phase that has a screen, what a user must read or tap is
// on the screen and uncovered: cards inside the screen's edges and apart from the history button, the
// countdown, the hand-type badges' reach and (while they take stakes) the tip; a viewer's tip off his own
// cards, the countdown, the stake and the ranking; amounts that fit their badges; bet cards side by side;
// lists that show whole rows.
TEST(GameScreensLayout, NothingToReadOrTapIsCoveredOrCut)
{
    for (const Screen& screen : kScreens) {
        for (const QSizeF& size : kSizes) {
            const QString name = QString::fromLatin1(screen.name);
            SCOPED_TRACE(QStringLiteral("%1 at %2x%3").arg(name).arg(size.width()).arg(size.height()).toStdString());
            const bool built = ScreenshotMode::inspect(name, size, [&](kit::Window& window) {
                GameView* game = gameViewIn(window);
                ASSERT_NE(game, nullptr);
                const QRectF screenRect(QPointF(0, 0), size);
                QList<CardView*> cards;
                for (CardView* card : viewsOfClass<CardView>(&window, true)) {
                    // Cards under a result pop-up are not read while it is up.
                    if (!viewsOfClass<GameWinResultView>(game, true).isEmpty() || !viewsOfClass<BigWinResultView>(game, true).isEmpty())
                        break;
                    cards.append(card);
                }
                for (CardView* card : cards) {
                    const QRectF face = faceOf(card);
                    EXPECT_TRUE(screenRect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(face))
                        << "card " << card->cardID() << " cut at the screen's edge: " << face.x() << "," << face.y()
                        << " " << face.width() << "x" << face.height();
                }
                // The history button and the countdown lie over no card and no text.
                for (kit::View* control : {static_cast<kit::View*>(game->btnHistory()), static_cast<kit::View*>(game->gameTimer())}) {
                    if (!control->superview() || !shown(control))
                        continue;
                    const QRectF area = onScreen(control);
                    for (CardView* card : cards)
                        EXPECT_FALSE(overlaps(area, faceOf(card))) << "over card " << card->cardID();
                    for (kit::Label* label : viewsOfClass<kit::Label>(game, true)) {
                        if (label->text().isEmpty() || label->isDescendantOfView(control) || label->isDescendantOfView(game->gameBetBar())
                            || aboveTheGame(game, label))
                            continue;
                        EXPECT_FALSE(overlaps(area, onScreen(label))) << "over " << label->text().toStdString();
                    }
                    kit::View* pile = dealPile(game);
                    if (pile && shown(pile)) {
                        EXPECT_FALSE(overlaps(area, onScreen(pile))) << "over the card pile";
                    }
                }
                // A viewer's tip lies over nothing he reads: his cards, the countdown, the stake, the ranking.
                for (GameTipView* tip : viewsOfClass<GameTipView>(game, true)) {
                    const QRectF area = onScreen(tip);
                    for (kit::View* kept : keptInView(game)) {
                        auto* label = qobject_cast<kit::Label*>(kept);
                        EXPECT_FALSE(overlaps(area, onScreen(kept)))
                            << "tip over a " << kept->metaObject()->className() << " "
                            << (label ? label->text().toStdString() : std::string());
                    }
                    // No card pile peeks out from under a tip.
                    kit::View* pile = dealPile(game);
                    if (pile && shown(pile)) {
                        EXPECT_FALSE(overlaps(area, onScreen(pile))) << "tip over the card pile";
                    }
                }
                // What a player reads lies under no card drawn over it (the cards that come forward for a reveal
                // among them), and a stake the viewer holds stays in view, in every phase but under a result.
                if (viewsOfClass<GameWinResultView>(game, true).isEmpty() && viewsOfClass<BigWinResultView>(game, true).isEmpty()) {
                    for (kit::View* read : readByAPlayer(game)) {
                        const CardView* over = cardOver(game, read);
                        const auto* card = qobject_cast<CardView*>(read);
                        EXPECT_EQ(over, nullptr) << "card " << (over ? over->cardID() : 0) << " over a "
                                                 << read->metaObject()->className() << " " << (card ? card->cardID() : 0);
                    }
                    const QStringList lost = stakesOutOfView(game);
                    EXPECT_TRUE(lost.isEmpty()) << lost.join(QLatin1String("; ")).toStdString();
                    // A round badge in view lies over no card either, and is drawn at three quarters of its
                    // size at least (its figures 12 points high).
                    for (kit::View* badge : roundBadges(game)) {
                        if (!shown(badge))
                            continue;
                        EXPECT_GE(onScreen(badge).width(), 0.75 * badge->width()) << "a round badge drawn small";
                        for (CardView* card : cards)
                            EXPECT_FALSE(overlaps(onScreen(badge), faceOf(card))) << "a round badge over card " << card->cardID();
                    }
                }
                // A list in view shows whole rows only.
                const QStringList cut = cutRows(game);
                EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1String("; ")).toStdString();
                // A hand-type badge covers no part of a card.
                for (GameCardTypeView* badge : viewsOfClass<GameCardTypeView>(game, true)) {
                    for (CardView* card : cards)
                        EXPECT_FALSE(overlaps(onScreen(badge), faceOf(card))) << "type badge over card " << card->cardID();
                }
                // The ranking's names and amounts lie under no card (the drawn cards shown large among them).
                for (GameRankView* ranking : viewsOfClass<GameRankView>(game, true)) {
                    for (kit::Label* label : viewsOfClass<kit::Label>(ranking, true)) {
                        if (label->text().isEmpty())
                            continue;
                        for (CardView* card : cards)
                            EXPECT_FALSE(overlaps(onScreen(label), faceOf(card)))
                                << "card " << card->cardID() << " over " << label->text().toStdString();
                    }
                }
                // A bet card's stake badge stays on its card (within its width over a card that lies back),
                // and the tip shown leaves it in view.
                for (RouletteCardView* bet : viewsOfClass<RouletteCardView>(game, true)) {
                    if (!shown(bet->imageView()))
                        continue;
                    const QRectF badge = onScreen(bet->imageView());
                    QRectF face = faceOf(bet).adjusted(-0.5, -0.5, 0.5, 0.5);
                    if (bet->badgeHost())
                        face = QRectF(face.left(), badge.top(), face.width(), badge.height());
                    EXPECT_TRUE(face.contains(badge))
                        << bet->lblTotal()->text().toStdString() << " badge runs past card " << bet->cardID();
                    for (GameTipView* tip : viewsOfClass<GameTipView>(game, true))
                        EXPECT_FALSE(overlaps(onScreen(tip), badge)) << "tip over the stake on card " << bet->cardID();
                }
                // The win line's text starts inside the pop-up's panel, clear of its border, also the longest
                // game's text (the roulette's first vegetable).
                for (GameWinResultView* popup : viewsOfClass<GameWinResultView>(game, true)) {
                    kit::Label* line = popup->winResultCountLabel();
                    const QRectF panel = onScreen(popup).adjusted(12, 0, -12, 0);
                    for (const QString& text : {line->text(), QStringLiteral("运气爆棚了!您猜中了香蕉,获得")}) {
                        line->setText(text);
                        const qreal natural = line->sizeThatFits(QSizeF(1e6, line->height())).width();
                        const qreal scale = line->adjustsFontSizeToFitWidth()
                                                ? qBound(line->minimumScaleFactor(), line->width() / natural, 1.0)
                                                : 1;
                        const qreal drawn = qMin(natural * scale, line->width());
                        const QRectF ink = line->convertRect(QRectF(line->width() - drawn, 0, drawn, line->height()), nullptr);
                        EXPECT_GE(ink.left(), panel.left()) << text.toStdString() << " starts on the pop-up's border";
                    }
                }
                // A text fits the box it is written in, in a readable size, and an amount stays on its badge.
                for (kit::Label* label : viewsOfClass<kit::Label>(game, true)) {
                    // Amounts and odds; names may end in an ellipsis.
                    static const QRegularExpression amount(QStringLiteral("^[X0-9.,万亿]+$"));
                    if (label->text().isEmpty() || label->numberOfLines() != 1 || !amount.match(label->text()).hasMatch())
                        continue;
                    const QString text = label->text();
                    const qreal natural = label->sizeThatFits(QSizeF(1e6, label->height())).width();
                    const qreal scale = label->adjustsFontSizeToFitWidth() ? qMin<qreal>(1, label->width() / natural) : 1;
                    EXPECT_GE(scale, 0.7) << text.toStdString() << " shrunk to " << scale;
                    const qreal drawn = natural * scale;
                    EXPECT_LE(drawn, label->width() + 1) << text.toStdString() << " runs past its box";
                    qreal left = 0;
                    switch (label->textAlignment()) {
                    case kit::TextAlignment::Center:
                        left = (label->width() - drawn) / 2;
                        break;
                    case kit::TextAlignment::Right:
                        left = label->width() - drawn;
                        break;
                    default:
                        break;
                    }
                    const QRectF ink = label->convertRect(QRectF(left, 0, drawn, label->height()), nullptr);
                    if (auto* badge = qobject_cast<kit::ImageView*>(label->superview())) {
                        const QRectF plate = onScreen(badge);
                        EXPECT_TRUE(ink.left() >= plate.left() - 1 && ink.right() <= plate.right() + 1)
                            << text.toStdString() << " runs past its badge: " << ink.left() << "-" << ink.right()
                            << " on " << plate.left() << "-" << plate.right();
                    }
                }
                // Bet cards stand side by side, none over another.
                const QList<RouletteCardView*> betCards = viewsOfClass<RouletteCardView>(game, true);
                for (int i = 0; i + 1 < betCards.size(); ++i)
                    EXPECT_LE(faceOf(betCards[i]).right(), faceOf(betCards[i + 1]).left() + 0.5) << "bet cards overlap";
                // A control that answers takes its tap, also while a tip or a banner is drawn over it (unless a
                // result pop-up is up: it is the one to close first).
                const bool resultUp = !viewsOfClass<GameWinResultView>(game, true).isEmpty() || !viewsOfClass<BigWinResultView>(game, true).isEmpty();
                for (kit::Button* button : resultUp || screen.dimmed ? QList<kit::Button*>() : viewsOfClass<kit::Button>(game, true)) {
                    bool answers = button->isEnabled();
                    for (kit::View* v = button; answers && v && v != game->superview(); v = v->superview())
                        answers = v->isUserInteractionEnabled();
                    if (!answers || aboveTheGame(game, button))
                        continue;
                    const QRectF area = onScreen(button);
                    if (!area.intersects(onScreen(game)))
                        continue;
                    kit::View* hit = tapped(game, area.center());
                    EXPECT_TRUE(hit && (hit == button || hit->isDescendantOfView(button)))
                        << "button " << button->titleForState(0).toStdString() << " at " << area.x() << "," << area.y()
                        << " takes no tap: " << (hit ? hit->metaObject()->className() : "nothing");
                }
                // While cards take stakes, a tap on a card reaches it even under the tip, and once the tip has
                // gone they are free.
                if (screen.cardsToTap) {
                    for (CardView* card : cards) {
                        kit::View* hit = tapped(game, faceOf(card).center());
                        EXPECT_TRUE(hit && (hit == card || hit->isDescendantOfView(card))) << "card " << card->cardID();
                    }
                    kit::Clock::shared().advance(3500);
                    for (GameTipView* tip : viewsOfClass<GameTipView>(game, true)) {
                        for (CardView* card : cards)
                            EXPECT_FALSE(overlaps(onScreen(tip), faceOf(card))) << "tip over card " << card->cardID();
                    }
                }
            });
            EXPECT_TRUE(built);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The card games' showdowns, played to their end at every phone size, and met again by a user whose game is
// rebuilt once the last bet round has closed (a resumed round: every card open at once, no VS intro): the VS
// band stands alone (no tip of the round before it shows through), every card stays clear of the screen's
// sides, the banker's revealed row lies where his row was (inside his frame, left of its mark), and the
// hand-type badges cover no card, no control and no round badge.
TEST(GameScreensLayout, ShowdownsLeaveCardsAndBadgesClear)
{
    struct Showdown {
        const char* screen;
        bool intro;
        // Brings the screen's game to the showdown met again; none: the screen's own showdown.
        std::function<void(GameView*)> metAgain;
    };
    const auto threeCardsMetAgain = [](GameView* game) {
        auto* view = qobject_cast<ThreeCardsGameView*>(game);
        ASSERT_NE(view, nullptr);
        view->reset();
        // The banker's high card against the player's pair: both badges shown, the banker's row dimmed.
        view->addAnchorCards({12, 23, 5}, {3, 16, 50}, true, false, {0, 1, 0});
    };
    const Showdown showdowns[] = {
        {"game-1003-fight", true, {}},       {"game-1004-showdown", false, {}}, {"game-1005-vs", true, {}},
        {"game-1005-viewer", false, {}},     {"game-1005-viewer", false, threeCardsMetAgain},
        {"game-1005-anchor", false, threeCardsMetAgain},
    };
    for (const Showdown& showdown : showdowns) {
        const char* screen = showdown.screen;
        for (const QSizeF& size : kSizes) {
            SCOPED_TRACE(QStringLiteral("%1%2 at %3x%4")
                             .arg(QLatin1String(screen), showdown.metAgain ? QStringLiteral(" met again") : QString())
                             .arg(size.width()).arg(size.height()).toStdString());
            const bool built = ScreenshotMode::inspect(QString::fromLatin1(screen), size, [&](kit::Window& window) {
                GameView* game = gameViewIn(window);
                ASSERT_NE(game, nullptr);
                if (showdown.metAgain) {
                    ASSERT_NO_FATAL_FAILURE(showdown.metAgain(game));
                }
                // The VS band (and its logo) lies over no card and stays on the screen.
                const QList<GameVSAnimationView*> intros = viewsOfClass<GameVSAnimationView>(game, true);
                EXPECT_EQ(intros.isEmpty(), !showdown.intro);
                for (GameVSAnimationView* vs : intros) {
                    for (GameTipView* tip : viewsOfClass<GameTipView>(game, true))
                        EXPECT_FALSE(overlaps(onScreen(tip), onScreen(vs->backgroundImageView())))
                            << "a tip under the VS band";
                    for (kit::View* band : {static_cast<kit::View*>(vs->backgroundImageView()), static_cast<kit::View*>(vs->vsLogo())}) {
                        EXPECT_TRUE(QRectF(QPointF(0, 0), size).contains(onScreen(band))) << "the VS band off the screen";
                        for (CardView* card : viewsOfClass<CardView>(game, true))
                            EXPECT_FALSE(overlaps(onScreen(band), faceOf(card))) << "the VS band over card " << card->cardID();
                    }
                }
                for (int step = 0; step < 100; ++step) {
                    kit::Clock::shared().advance(100);
                    QCoreApplication::processEvents();
                }
                kit::View::layoutPendingViews();
                const QList<CardView*> cards = viewsOfClass<CardView>(game, true);
                const QList<GameCardTypeView*> badges = viewsOfClass<GameCardTypeView>(game, true);
                EXPECT_FALSE(badges.isEmpty());
                for (CardView* card : cards) {
                    const QRectF face = faceOf(card);
                    EXPECT_TRUE(face.left() >= 1 && face.right() <= size.width() - 1)
                        << "card " << card->cardID() << " at the screen's side: " << face.left() << "-" << face.right();
                }
                QList<kit::View*> controls;
                for (kit::Button* button : viewsOfClass<kit::Button>(game, true))
                    controls.append(button);
                for (GameCoinView* round : viewsOfClass<GameCoinView>(game, true))
                    controls.append(round);
                for (GameCardTypeView* badge : badges) {
                    const QRectF area = onScreen(badge);
                    EXPECT_TRUE(QRectF(QPointF(0, 0), size).contains(area)) << "badge off the screen at " << area.x();
                    for (CardView* card : cards)
                        EXPECT_FALSE(overlaps(area, faceOf(card))) << "badge over card " << card->cardID();
                    for (kit::View* control : controls)
                        EXPECT_FALSE(overlaps(area, onScreen(control))) << "badge over a " << control->metaObject()->className();
                    for (GameCardTypeView* other : badges)
                        EXPECT_TRUE(other == badge || !overlaps(area, onScreen(other))) << "badges over each other";
                }
                if (auto* bullfight = qobject_cast<BullfightGameView*>(game)) {
                    ASSERT_NE(bullfight->fightView(), nullptr);
                    BullfightCardGroupView* revealed = bullfight->fightView()->dealerCardGroupView();
                    ASSERT_NE(revealed, nullptr);
                    const QRectF row = onScreen(bullfight->dealerCardGroupView());
                    for (PokerView* card : revealed->cardViews())
                        EXPECT_TRUE(row.adjusted(-1, -1, 1, 1).contains(faceOf(card)))
                            << "banker's card " << card->cardID() << " outside his row " << row.left() << "-" << row.right();
                }
            });
            EXPECT_TRUE(built);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The reveal that closes a bet round: while the anchor is to turn them (about ten seconds, "等待主播翻牌..."),
// the cards come forward over the board, the Texas community card, the bullfight's two fourth cards, the
// three-card pair, the flop-card's three drawn cards. At every phone size, for the anchor and a viewer, they
// stand on the board and leave the countdown, the round's stake, the viewer's own stakes and every open card in
// view (the flop-card's drawn cards lie over its board by design: the stakes on it stay on top).
TEST(GameScreensLayout, CardsInFrontForTheRevealLeaveTheCountdownAndStakeInView)
{
    struct Reveal {
        const char* screen;
        std::function<QList<CardView*>(GameView*)> bringForward;
    };
    const auto texas = [](quint64 index) {
        return [index](GameView* game) -> QList<CardView*> {
            auto* view = qobject_cast<TexasGameView*>(game);
            view->setAddBetButtonHidden(true, false);
            view->showFlopView(index);
            return {view->flopView() ? view->flopView()->pokerView() : nullptr};
        };
    };
    const auto bullfight = [](GameView* game) -> QList<CardView*> {
        auto* view = qobject_cast<BullfightGameView*>(game);
        view->setAddBetButtonHidden(true, false);
        view->showFlopView();
        return {view->flopView()->dealerCard(), view->flopView()->playerCard()};
    };
    const auto threeCards = [](GameView* game) -> QList<CardView*> {
        auto* view = qobject_cast<ThreeCardsGameView*>(game);
        view->setAddBetButtonHidden(true, false);
        view->prepareToFlopUserPokerCard({});
        return viewsOfClass<CardView>(view->flopView(), true);
    };
    const auto flopCard = [](GameView* game) -> QList<CardView*> {
        auto* board = qobject_cast<FlopCardGameView*>(game);
        const QVariantMap endBet{{"result", QVariantList{2, 5, 6}}};
        if (auto* viewer = qobject_cast<FlopCardPlayerGameView*>(game))
            viewer->handleEndBet(endBet);
        else if (auto* anchor = qobject_cast<FlopCardDealerGameView*>(game))
            anchor->handleEndBet(endBet);
        QList<CardView*> drawn;
        for (int i = 0; board->cardViewInFlopViewWithIndex(i); ++i)
            drawn.append(board->cardViewInFlopViewWithIndex(i));
        return drawn;
    };
    const Reveal reveals[] = {
        {"game-1004-anchor", texas(3)},       {"game-1004-viewer", texas(4)},     {"game-1003-anchor", bullfight},
        {"game-1003-viewer", bullfight},      {"game-1005-anchor", threeCards},   {"game-1005-viewer", threeCards},
        {"game-1001-anchor", flopCard},       {"game-1001-viewer", flopCard},
    };
    for (const Reveal& reveal : reveals) {
        for (const QSizeF& size : kSizes) {
            SCOPED_TRACE(QStringLiteral("%1 at %2x%3").arg(QLatin1String(reveal.screen)).arg(size.width()).arg(size.height()).toStdString());
            const bool built = ScreenshotMode::inspect(QString::fromLatin1(reveal.screen), size, [&](kit::Window&
                                                                                                            window) {
                GameView* game = gameViewIn(window);
                ASSERT_NE(game, nullptr);
                const QList<CardView*> front = reveal.bringForward(game);
                ASSERT_FALSE(front.isEmpty());
                ASSERT_FALSE(front.contains(nullptr));
                kit::Clock::shared().advance(2500);
                QCoreApplication::processEvents();
                QList<kit::View*> kept;
                if (game->gameTimer()->isDescendantOfView(game) && shown(game->gameTimer()))
                    kept.append(game->gameTimer());
                for (GameCoinView* badge : viewsOfClass<GameCoinView>(game, true))
                    kept.append(badge);
                for (BullfightCoinView* badge : viewsOfClass<BullfightCoinView>(game, true))
                    kept.append(badge);
                auto* flopBoard = qobject_cast<FlopCardGameView*>(game);
                if (flopBoard)
                    kept.append(flopBoard->leftButtons().last());
                ASSERT_FALSE(kept.isEmpty());
                const QStringList lost = stakesOutOfView(game);
                EXPECT_TRUE(lost.isEmpty()) << lost.join(QLatin1String("; ")).toStdString();
                QList<CardView*> cards;
                if (auto* view = qobject_cast<TexasGameView*>(game)) {
                    for (kit::View* row : {static_cast<kit::View*>(view->dealerCardsView()), static_cast<kit::View*>(view->playerCardsView())})
                        cards += viewsOfClass<CardView>(row, true);
                    for (CardView* card : viewsOfClass<CardView>(view->publicCardsView(), true)) {
                        auto* face = qobject_cast<FlopCardView*>(card);
                        if (face && face->isOpen())
                            cards.append(card);
                    }
                } else if (!flopBoard) {
                    for (CardView* card : viewsOfClass<CardView>(game, true)) {
                        auto* face = qobject_cast<FlopCardView*>(card);
                        if (face && face->isOpen() && !front.contains(card))
                            cards.append(card);
                    }
                }
                const QRectF board = game->convertRect(QRectF(0, 0, game->width(), game->height() - GameBetBar::kHeight), nullptr);
                for (CardView* card : front) {
                    const QRectF area = onScreen(card);
                    EXPECT_TRUE(board.adjusted(-0.5, -0.5, 0.5, 0.5).contains(area))
                        << "card " << card->cardID() << " off the board at " << area.x() << "," << area.y();
                    for (kit::View* view : kept)
                        EXPECT_FALSE(overlaps(area, onScreen(view))) << "card " << card->cardID() << " over a "
                                                                     << view->metaObject()->className();
                    for (CardView* other : cards)
                        EXPECT_FALSE(overlaps(area, faceOf(other)))
                            << "card " << card->cardID() << " over card " << other->cardID();
                }
            });
            EXPECT_TRUE(built);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// Each card game's deal screen catches the deal under way: some cards have landed in the hands, others are
// still flying from the pile (a dealt card is the game view's own until it lands in its row).
TEST(GameScreensLayout, DealScreensCatchTheCardsInFlight)
{
    for (const char* screen : {"game-1003-deal", "game-1004-deal", "game-1005-deal"}) {
        SCOPED_TRACE(screen);
        const bool built = ScreenshotMode::inspect(QString::fromLatin1(screen), kit::Window::kScreen375x667,
                                                   [](kit::Window& window) {
            GameView* game = gameViewIn(window);
            ASSERT_NE(game, nullptr);
            int flying = 0, landed = 0;
            for (CardView* card : viewsOfClass<CardView>(game, true))
                ++(card->superview() == game ? flying : landed);
            EXPECT_GT(flying, 0);
            EXPECT_GT(landed, 0);
        });
        EXPECT_TRUE(built);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The round's result (a viewer's win pop-up, the anchor's winners' list) stays the topmost view of the game in
// every game, whatever the game shows or raises after it, and takes the touches on it.
TEST(GameScreensLayout, ResultViewsStayOnTopInEveryGame)
{
    const char* screens[] = {"game-1001-win",    "game-1002-win",    "game-1003-win",   "game-1004-win",
                             "game-1005-win",    "game-1002-bigwin", "game-1003-bigwin", "game-1004-bigwin",
                             "game-1005-bigwin"};
    for (const char* screen : screens) {
        SCOPED_TRACE(screen);
        ScreenshotMode::inspect(QString::fromLatin1(screen), kit::Window::kScreen375x667, [](kit::Window& window) {
            GameView* game = gameViewIn(window);
            ASSERT_NE(game, nullptr);
            kit::View* result = nullptr;
            if (!viewsOfClass<GameWinResultView>(game, true).isEmpty())
                result = viewsOfClass<GameWinResultView>(game, true).first();
            else if (!viewsOfClass<BigWinResultView>(game, true).isEmpty())
                result = viewsOfClass<BigWinResultView>(game, true).first();
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->superview(), game);
            EXPECT_EQ(game->subviews().last(), result);
            // The game goes on drawing: a tip, a new view on top, an old view raised.
            game->showTipWithTipName(QStringLiteral("game_tip_user_lose2"));
            game->addSubview(new kit::View(game->bounds()));
            game->bringSubviewToFront(game->subviews().first());
            EXPECT_EQ(game->subviews().last(), result);
            // Its close button takes the tap.
            const QList<kit::Button*> buttons = viewsOfClass<kit::Button>(result, true);
            ASSERT_FALSE(buttons.isEmpty());
            kit::Button* close = buttons.last();
            kit::View* hit = tapped(game, onScreen(close).center());
            EXPECT_TRUE(hit && (hit == close || hit->isDescendantOfView(close)));
        });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Every control of every pop-up a game opens (a viewer's win pop-up, the anchor's winners' list, the history)
// lies on the screen at every phone size and takes its tap there; its lists show whole rows, and a history
// panel reaches down to the bottom bar, so no part of the board shows below it.
TEST(GameScreensLayout, EveryControlOfEveryPopUpIsOnTheScreenAndTakesItsTap)
{
    const char* screens[] = {"game-1001-win",    "game-1002-win",     "game-1003-win",    "game-1004-win",
                             "game-1005-win",    "game-1002-bigwin",  "game-1003-bigwin", "game-1004-bigwin",
                             "game-1005-bigwin", "game-1001-history", "game-1002-history"};
    for (const char* screen : screens) {
        for (const QSizeF& size : kSizes) {
            SCOPED_TRACE(QStringLiteral("%1 at %2x%3").arg(QString::fromLatin1(screen)).arg(size.width()).arg(size.height()).toStdString());
            const bool built = ScreenshotMode::inspect(QString::fromLatin1(screen), size, [&](kit::Window& window) {
                kit::Clock::shared().advance(2000); // entrances over
                GameView* game = gameViewIn(window);
                ASSERT_NE(game, nullptr);
                QList<kit::View*> popups;
                for (auto* v : viewsOfClass<GameWinResultView>(game, true))
                    popups.append(v);
                for (auto* v : viewsOfClass<BigWinResultView>(game, true))
                    popups.append(v);
                for (auto* v : viewsOfClass<FlopCardHelpView>(game, true))
                    popups.append(v);
                ASSERT_EQ(popups.size(), 1);
                const QRectF screenRect = QRectF(QPointF(0, 0), size).adjusted(-0.5, -0.5, 0.5, 0.5);
                int controls = 0;
                for (kit::Button* button : viewsOfClass<kit::Button>(popups.first(), true)) {
                    bool answers = button->isEnabled();
                    for (kit::View* v = button; answers && v && v != game->superview(); v = v->superview())
                        answers = v->isUserInteractionEnabled();
                    if (!answers)
                        continue;
                    ++controls;
                    const QString name = button->titleForState(0).isEmpty() ? QStringLiteral("tag %1").arg(button->tag())
                                                                            : button->titleForState(0);
                    const QRectF area = onScreen(button);
                    EXPECT_TRUE(screenRect.contains(area)) << name.toStdString() << " runs off the screen: " << area.x()
                                                           << "," << area.y() << " " << area.width() << "x" << area.height();
                    kit::View* hit = tapped(game, area.center());
                    EXPECT_TRUE(hit && (hit == button || hit->isDescendantOfView(button)))
                        << name.toStdString() << " takes no tap: " << (hit ? hit->metaObject()->className() : "nothing");
                }
                EXPECT_GT(controls, 0);
                const QStringList cut = cutRows(popups.first());
                EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1String("; ")).toStdString();
                if (auto* history = qobject_cast<FlopCardHelpView*>(popups.first())) {
                    const qreal barTop = onScreen(game).bottom() - GameBetBar::kHeight;
                    EXPECT_GE(onScreen(history->containerView()).bottom(), barTop - 0.5)
                        << "the board shows between the history and the bottom bar";
                }
            });
            EXPECT_TRUE(built);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The history pop-ups open above the round's tips, their close button answers also where the panel stands
// above the game view's top edge.
TEST(GameScreensLayout, HistoryPopUpsCloseFromAboveTheGame)
{
    for (const char* screen : {"game-1001-history", "game-1002-history"}) {
        SCOPED_TRACE(screen);
        ScreenshotMode::inspect(QString::fromLatin1(screen), kit::Window::kScreen375x667, [](kit::Window& window) {
            GameView* game = gameViewIn(window);
            ASSERT_NE(game, nullptr);
            const QList<FlopCardHelpView*> popups = viewsOfClass<FlopCardHelpView>(game, true);
            ASSERT_EQ(popups.size(), 1);
            FlopCardHelpView* popup = popups.first();
            // A round's tip shown afterwards stays beneath it.
            game->showTipWithTipName(QStringLiteral("game_tip_user_startBet1"));
            kit::View* top = game->subviews().last();
            EXPECT_TRUE(top == popup || popup->isDescendantOfView(top));
            // The panel reaches above the game view; its close button there answers.
            kit::Button* close = popup->closeBtn();
            ASSERT_NE(close, nullptr);
            const QRectF closeArea = onScreen(close);
            kit::View* hit = tapped(game, closeArea.center());
            EXPECT_TRUE(hit && (hit == close || hit->isDescendantOfView(close)))
                << "close button at " << closeArea.y() << ", game view from " << onScreen(game).y();
            // Closed, it slides away and is released, not left below the game.
            QPointer<FlopCardHelpView> closed(popup);
            close->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
            kit::Clock::shared().advance(2000);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(closed.isNull());
            EXPECT_EQ(game->hud(), nullptr);
        });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace GameScreensLayoutTestCases
