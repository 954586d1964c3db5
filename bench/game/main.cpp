// Frame time of a viewer's base game view (375 x 200 points, at the bottom of a 375 x 667 room) at two pixels
// per point while a shuffle of six cards, a page curl and a stream of coins run together in it. Each frame
// moves the clock by one frame (16 ms: the animations step), lays out and paints the game view's part of the
// screen offscreen into one reused picture. Prints p50, p95 and max over the measured frames: wall time of
// the whole frame and of the painting alone, and the process's CPU time per frame (threads included), which
// other work on the machine does not inflate.
//
//   bench_game [frames] [parts]   frames: 600 by default, after 60 warm-up frames; parts: a comma-separated
//                                 choice of shuffle, curl, coins (all three by default; "none" for a still
//                                 screen); "roulette" measures the roulette screen instead, its wheel
//                                 spinning again each time it rests; and deal: the card games' dealing flight of ten
//                                 cards into two rows followed by the VS intro, over and over (alone: "deal"); or
//                                 "flopcard": a viewer's flop-card board whose three result cards are curled
//                                 open step by step in the flop view, over and over
#include "../Figures.h"
#include "Game/CardGames/GameVSAnimationView.h"
#include "Game/FlopCard/FlopCardPlayerGameView.h"
#include "Game/FlopCard/FlopCardScreenshots.h"
#include "Game/Framework/CardAnimator.h"
#include "Game/Framework/CardView.h"
#include "Game/Framework/CoinAnimator.h"
#include "Game/Framework/GameScreenshots.h"
#include "Game/Framework/GameView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/PokerView.h"
#include "Game/Roulette/RouletteGameView.h"
#include "Game/Roulette/RouletteScreenshots.h"
#include "Game/Roulette/RouletteView.h"
#include "kit/Clock.h"
#include "kit/Window.h"
#include "kit/Settings.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <ctime>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace GameBench {

using Clock = std::chrono::steady_clock;

using benchfigures::percentile;

double processCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

void report(const char* what, const std::vector<double>& ms)
{
    std::printf("%-8s p50 %6.2f ms   p95 %6.2f ms   max %6.2f ms\n", what, percentile(ms, 0.5), percentile(ms, 0.95),
                *std::max_element(ms.begin(), ms.end()));
}

GameView* findGameView(kit::View* root)
{
    for (kit::View* sub : root->subviews())
        if (auto* view = qobject_cast<GameView*>(sub))
            return view;
    return nullptr;
}

} // namespace GameBench

int main(int argc, char** argv)
{
    namespace B = GameBench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DISABLE_SOUND", "1");
    QApplication app(argc, argv);
    if (!kit::Settings::readAtStart("bench_game"))
        return 1;
    const int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 600;
    const int warmUp = 60;
    const QStringList parts = (argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("shuffle,curl,coins"))
                                  .split(QLatin1Char(','));

    kit::Clock& clock = kit::Clock::shared();
    clock.setManual(true);
    kit::Window window(kit::Window::kScreen375x667);
    window.makeKey();
    const bool roulette = parts.contains(QStringLiteral("roulette"));
    const bool flopCard = parts.contains(QStringLiteral("flopcard"));
    if (roulette)
        RouletteScreenshots::build(QStringLiteral("game-1002-spin"), window);
    else if (flopCard)
        FlopCardScreenshots::build(QStringLiteral("game-1001-viewer"), window);
    else
        GameScreenshots::build(QStringLiteral("game-frame-viewer"), window);
    GameView* view = B::findGameView(window.rootView());
    if (!view) {
        std::fprintf(stderr, "bench_game: no game view\n");
        return 1;
    }

    // Six cards across the middle of the game view, shuffled again whenever a shuffle is over.
    QList<kit::View*> cards;
    const qreal step = view->width() / 7;
    for (int i = 0; i < 6; ++i) {
        PokerView* card = CardView::cardView<PokerView>(i * 8 + 3);
        view->addSubview(card);
        card->setCenter(QPointF(step * (i + 1), 70));
        card->flop();
        cards.append(card);
    }
    const QPointF middle(view->width() / 2, 70);
    std::function<void()> shuffle = [&] {
        CardAnimator::flush(cards, middle, {}, [&](const QList<kit::View*>&) { shuffle(); });
    };
    if (parts.contains(QStringLiteral("shuffle")))
        shuffle();

    // A card curled step by step, then dealt anew.
    QPointer<FlopCardView> curled;
    int level = 0;
    std::function<void()> nextCurl = [&] {
        if (!curled || curled->isOpen()) {
            if (curled)
                curled->removeFromSuperviewAndDelete();
            curled = CardView::cardView<PokerView>(47);
            view->addSubview(curled);
            curled->setCenter(QPointF(view->width() / 2, 130));
            level = 0;
        }
        ++level;
        curled->curlUp(level, [&](CardView*) { nextCurl(); });
    };
    if (parts.contains(QStringLiteral("curl")))
        nextCurl();

    // The flop-card reveal: the three result cards curled open one step at a time, then laid out anew.
    auto* board = qobject_cast<FlopCardGameView*>(view);
    int flopCardIndex = 0, flopLevel = 0;
    std::function<void()> nextFlop = [&] {
        if (flopCardIndex == 0 && flopLevel == 0)
            board->showFlopView(QString(), {2, 5, 3}, FlopCardGameView::kFlopState, QVariantList{0});
        FlopCardView* card = board->cardViewInFlopViewWithIndex(flopCardIndex);
        ++flopLevel;
        if (flopLevel == FlopCardView::kOpenLevel) {
            flopLevel = 0;
            flopCardIndex = (flopCardIndex + 1) % 3;
        }
        card->curlUp(card->curlLevel() + 1, [&](CardView*) { nextFlop(); });
    };
    if (flopCard && board)
        nextFlop();

    // Coins flying into the balance, seven at a time.
    const QPointF coinStart(view->width() / 2, 60);
    const QPointF coinEnd(40, view->height() - 20);
    std::function<void()> coins = [&] { CoinAnimator::flyCoin(7, view, coinStart, coinEnd, [&](kit::View*) { coins(); }); };
    if (parts.contains(QStringLiteral("coins")))
        coins();

    QRectF area = view->frame();
    // The wheel spins from level to level, each spin starting where the last one rested.
    std::function<void(RouletteView*)> spinAgain = [&](RouletteView* wheel) {
        wheel->roll((wheel->selectedIndex() + 5) % 12, wheel->selectedIndex() % 5 + 1, spinAgain);
    };
    if (auto* rouletteView = qobject_cast<RouletteGameView*>(view); rouletteView && rouletteView->rouletteView()) {
        RouletteView* wheel = rouletteView->rouletteView();
        wheel->roll(3, 4, spinAgain);
        // The wheel reaches above the game view.
        area = area.united(wheel->mapRectToScene(wheel->boundingRect())).intersected(QRectF(0, 0, 375, 667));
    }
    // Ten cards dealt one after another into two rows of five, then the VS intro; then again.
    QList<QPointer<kit::View>> dealt;
    std::function<void()> dealRound = [&] {
        for (const QPointer<kit::View>& card : dealt)
            if (card)
                card->removeFromSuperviewAndDelete();
        dealt.clear();
        QVariantList ids;
        QStringList ends;
        for (int i = 0; i < 10; ++i) {
            ids.append(i * 5 + 1);
            ends.append(CardAnimator::stringFromPoint(QPointF(60 + (i % 5) * 52, i < 5 ? 45 : 115)));
        }
        CardAnimator::deal(ids, view, QStringLiteral("PokerView"), 0.8, QPointF(view->width() - 30, 40), ends,
                           [&](CardView* card, int) {
                               if (auto* poker = qobject_cast<PokerView*>(card))
                                   poker->flop();
                               dealt.append(card);
                           },
                           [&] {
                               auto* vs = new GameVSAnimationView(QRectF(0, 0, view->width(), 150), QString(),
                                                                  QString(), true);
                               vs->setCenter(QPointF(view->width() / 2, 80));
                               view->addSubview(vs);
                               vs->showWithCompletion([&](GameVSAnimationView* done) {
                                   done->removeFromSuperviewAndDelete();
                                   dealRound();
                               });
                           });
    };
    if (parts.contains(QStringLiteral("deal")))
        dealRound();
    QImage target(QSize(qRound(area.width() * 2), qRound(area.height() * 2)), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> total, paint, cpu;
    for (int f = 0; f < warmUp + frames; ++f) {
        const auto start = B::Clock::now();
        const double cpuStart = B::processCpuMs();
        clock.advance(kit::Clock::kFrameMs);
        QCoreApplication::processEvents();
        kit::View::layoutPendingViews();
        const auto painted = B::Clock::now();
        {
            QPainter p(&target);
            p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
            window.graphicsScene()->render(&p, QRectF(QPointF(0, 0), QSizeF(target.size())), area, Qt::IgnoreAspectRatio);
        }
        const auto end = B::Clock::now();
        if (f >= warmUp) {
            total.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            paint.push_back(std::chrono::duration<double, std::milli>(end - painted).count());
            cpu.push_back(B::processCpuMs() - cpuStart);
        }
    }
    std::printf("bench_game: %s %.0fx%.0f at 2x, running: %s, %d frames\n",
                roulette ? "roulette spin" : flopCard ? "viewer flop-card view" : "viewer game view", area.width(),
                area.height(),
                qPrintable(parts.join(QLatin1Char('+'))), frames);
    B::report("frame", total);
    B::report("paint", paint);
    B::report("cpu", cpu);
    if (roulette)
        RouletteScreenshots::tearDown();
    else
        GameScreenshots::tearDown();
    return 0;
}
