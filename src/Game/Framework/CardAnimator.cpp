/*
 * Moves card views with kit animations. flyOutCard, flyInCard and deal animate a single card. The
 * list form of deal adds cards one at a time, each started from the previous card's completion.
 * flush runs a shuffle in which every card springs to one point, spins twice and springs back
 * home. Shuffles share a static table from each card to the FlushRun it belongs to. A flush that
 * meets a card already shuffling starts no more cards and queues as a waiter of that run; its
 * remaining completions fire when that run ends. stringFromPoint and pointFromString convert the
 * "{x, y}" strings used as end positions.
 */
#include "Game/Framework/CardAnimator.h"

#include "Game/Framework/CardView.h"
#include "Game/Framework/PokerView.h"
#include "Utils/RPSoundPlayer.h"
#include "kit/Animation.h"
#include "kit/Clock.h"
#include "kit/View.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QtMath>
#include <memory>

namespace CardAnimatorDetail {

// The delay is clamped at 0, so an offset whose time has already passed starts at once.
kit::SpringAnimation* spring(const QString& keyPath, const QVariant& to, double speed, double bounciness, double delay)
{
    auto* s = new kit::SpringAnimation;
    s->keyPath = keyPath;
    s->to = to;
    s->speed = speed;
    s->bounciness = bounciness;
    s->beginDelay = qMax(0.0, delay);
    return s;
}

kit::BasicAnimation* tween(const QString& keyPath, const QVariant& to, double duration, double delay = 0)
{
    auto* t = new kit::BasicAnimation;
    t->keyPath = keyPath;
    t->to = to;
    t->duration = duration;
    t->beginDelay = qMax(0.0, delay);
    return t;
}

// One shuffle: its cards, how many are back, and the callers waiting for it to end.
struct FlushRun {
    // The cards as passed in; only those before stoppedAt were started and entered in the table.
    QList<kit::View*> cards;
    // Tracks which cards still exist when the completions run.
    QList<QPointer<kit::View>> alive;
    int stoppedAt = 0; // cards from here on were left to the shuffle already running
    // started counts the cards launched and back counts those returned; the run can end only when
    // back catches up with started.
    int started = 0;
    int back = 0;
    // Set when this run waits for a shuffle already running; otherDone stays false until that
    // shuffle releases it.
    bool waitsForOther = false;
    bool otherDone = true;
    // Guards against finishing twice, since finishIfDone is reached from every returning card and
    // from releaseWaiters.
    bool ended = false;
    CardAnimator::CardCompletion completion;
    std::function<void(const QList<kit::View*>&)> allCompletion;
    // Runs that met one of this run's cards busy and wait for this run to end.
    QList<std::shared_ptr<FlushRun>> waiters;
};

// The shuffle each card takes part in, while it runs.
QHash<const kit::View*, std::weak_ptr<FlushRun>>& runs()
{
    // weak_ptr entries do not keep a run alive; an entry whose run is gone locks to null.
    static QHash<const kit::View*, std::weak_ptr<FlushRun>> table;
    return table;
}

void finishIfDone(const std::shared_ptr<FlushRun>& run);

void releaseWaiters(const std::shared_ptr<FlushRun>& run)
{
    // The list is copied and cleared before any callback runs, so a callback that queues new
    // waiters does not change the list being walked.
    const QList<std::shared_ptr<FlushRun>> waiters = run->waiters;
    run->waiters.clear();
    for (const std::shared_ptr<FlushRun>& waiter : waiters) {
        waiter->otherDone = true;
        // The cards this caller did not start come back with the shuffle that was running.
        for (int i = waiter->stoppedAt; i < waiter->alive.size(); ++i)
            if (waiter->completion && waiter->alive.at(i))
                waiter->completion(waiter->alive.at(i));
        finishIfDone(waiter);
    }
}

void finishIfDone(const std::shared_ptr<FlushRun>& run)
{
    // The run finishes only if it has not ended, every started card is back, and any run it waited
    // on is done. With 3 cards started and 2 back, it returns here.
    if (run->ended || run->back < run->started || !run->otherDone)
        return;
    run->ended = true;
    // Only cards before stoppedAt were entered. An entry is removed only while it still names this
    // run, because a later shuffle may have replaced it.
    for (int i = 0; i < run->stoppedAt; ++i) {
        auto it = runs().find(run->cards.at(i));
        if (it != runs().end() && it->lock() == run)
            runs().erase(it);
    }
    if (run->allCompletion)
        run->allCompletion(run->cards);
    releaseWaiters(run);
}

void cardBack(const std::shared_ptr<FlushRun>& run, kit::View* card)
{
    // A deleted card gets no completion, but it still counts as back, so the run can end.
    if (card && run->completion)
        run->completion(card);
    ++run->back;
    finishIfDone(run);
}

} // namespace CardAnimatorDetail

using namespace CardAnimatorDetail;

namespace CardAnimatorDetail {

// A brisk spring to the end position and a springy scale, both after the delay.
void flyCard(kit::View* card, const QPointF& startPosition, const QPointF& endPosition, double toScale, double delay,
             CardAnimator::CardCompletion completion)
{
    // The card jumps to the start point. Move and scale use separate keys and the same delay, and
    // the completion runs only if the card still exists.
    card->setCenter(startPosition);
    auto* move = spring(QStringLiteral("position"), endPosition, 6, 4, delay);
    QPointer<kit::View> weak(card);
    move->completion = [weak, completion](bool) {
        if (completion && weak)
            completion(weak);
    };
    card->addAnimation(move, CardAnimator::kMoveOut);
    card->addAnimation(spring(QStringLiteral("scaleXY"), QSizeF(toScale, toScale), 12, 10, delay), CardAnimator::kScale);
}

} // namespace CardAnimatorDetail

void CardAnimator::flyOutCard(kit::View* card, const QPointF& startPosition, const QPointF& endPosition,
                              double toScale, double delay, CardCompletion completion)
{
    if (!card)
        return;
    // A card flown out starts at 0.6 scale. flyInCard scales the card to 0.36 from whatever scale
    // it has.
    card->setTransformScale(0.6, 0.6);
    flyCard(card, startPosition, endPosition, toScale, delay, std::move(completion));
}

void CardAnimator::flyInCard(kit::View* card, const QPointF& startPosition, const QPointF& endPosition, double delay,
                             CardCompletion completion)
{
    if (card)
        flyCard(card, startPosition, endPosition, 0.6 * 0.6, delay, std::move(completion));
}

void CardAnimator::flush(const QList<kit::View*>& cards, const QPointF& flushPosition, CardCompletion completion,
                         std::function<void(const QList<kit::View*>&)> allCompletion)
{
    if (cards.isEmpty())
        return;
    // t0 is taken once, so every delay is measured from this call. secondsFromNow subtracts the
    // time already gone: a step due at 2.5 s, with 1.2 s elapsed, waits 1.3 s.
    const qint64 t0 = kit::Clock::shared().now();
    auto run = std::make_shared<FlushRun>();
    run->cards = cards;
    for (kit::View* card : cards)
        run->alive.append(QPointer<kit::View>(card));
    run->completion = std::move(completion);
    run->allCompletion = std::move(allCompletion);

    // By default every card counts as started; it is lowered to the index of the first busy card.
    run->stoppedAt = int(cards.size());
    for (int i = 0; i < cards.size(); ++i) {
        kit::View* card = cards.at(i);
        if (!card)
            continue;
        // A card already animating under kFlush stops the loop, and no card after it is started
        // either.
        if (card->animationForKey(kFlush)) {
            run->stoppedAt = i;
            // A shuffle of this card is running: nothing more starts, and this caller hears when it ends.
            const std::shared_ptr<FlushRun> running = runs().value(card).lock();
            if (running && !running->ended) {
                run->waitsForOther = true;
                run->otherDone = false;
                running->waiters.append(run);
            }
            break;
        }
        ++run->started;
        runs().insert(card, run);
        const QPointF home = card->center();
        auto secondsFromNow = [t0](double at) { return at - double(kit::Clock::shared().now() - t0) / 1000.0; };

        // The departures are staggered by 0.02 s per index, so card 3 leaves 0.06 s after the
        // call.
        auto* toPoint = spring(QStringLiteral("position"), flushPosition, 4, 4, secondsFromNow(0.02 * i));
        QPointer<kit::View> weak(card);
        toPoint->completion = [run, weak, home, i, secondsFromNow](bool arrived) {
            // A deleted card or an interrupted spring counts as back at once, skipping the spin
            // and the return home.
            if (!weak || !arrived) {
                cardBack(run, weak);
                return;
            }
            RPSoundPlayer::playSystemSound(kFlushSound);
            // 4π radians is two full turns in 1.5 s, starting 1 s plus 0.01 s per index after the
            // call.
            auto* spin = tween(QStringLiteral("rotation"), 4 * M_PI, 1.5, secondsFromNow(1 + 0.01 * i));
            spin->from = 0.0;
            spin->completion = [run, weak, home, i, secondsFromNow](bool spun) {
                if (!weak || !spun) {
                    cardBack(run, weak);
                    return;
                }
                weak->setTransformRotation(0); // two full turns: the same picture, without the angle
                // The return home is due 2.5 s plus 0.02 s per index after the call, measured from
                // t0 and not from the end of the spin.
                auto* backHome = spring(QStringLiteral("position"), home, 4, 4, secondsFromNow(2.5 + 0.02 * i));
                backHome->completion = [run, weak](bool) { cardBack(run, weak); };
                weak->addAnimation(backHome, kFlush);
            };
            weak->addAnimation(spin, kFlush);
        };
        card->addAnimation(toPoint, kFlush);
    }
    if (run->started == 0 && !run->waitsForOther)
        return; // the first card is busy with a shuffle nobody can name: nothing to report
    // When cards were started this returns at once, since back is below started; the run then ends
    // from the last cardBack. A run that only waits ends through releaseWaiters.
    finishIfDone(run);
}

void CardAnimator::deal(kit::View* card, const QPointF& startPosition, const QPointF& endPosition, double toScale,
                        CardCompletion completion)
{
    if (!card)
        return;
    card->setCenter(startPosition);
    auto* move = spring(QStringLiteral("position"), endPosition, 1, 1, 0);
    QPointer<kit::View> weak(card);
    move->completion = [weak, completion](bool) {
        // The completion runs even for a deleted card, and then receives null.
        if (completion)
            completion(weak);
    };
    card->addAnimation(move, kMove);
    card->addAnimation(tween(QStringLiteral("scaleXY"), QSizeF(toScale, toScale), 1.0), kScale);
}

void CardAnimator::dealAnimation(kit::View* card, const QPointF& endPosition, double toScale, CardCompletion completion)
{
    if (!card)
        return;
    auto* move = tween(QStringLiteral("position"), endPosition, kDealStepSeconds);
    QPointer<kit::View> weak(card);
    move->completion = [weak, completion](bool) {
        if (completion)
            completion(weak);
    };
    card->addAnimation(move, kMove);
    card->addAnimation(tween(QStringLiteral("scaleXY"), QSizeF(toScale, toScale), kDealStepSeconds), kScale);
}

void CardAnimator::deal(const QVariantList& cardIds, kit::View* superview, const QString& cardClass, double toScale,
                        const QPointF& startPosition, const QStringList& endPositions, DealtCompletion singleCompletion,
                        std::function<void()> allCompletion)
{
    // There must be one end position for each card, and a card class must be named.
    if (cardIds.isEmpty() || endPositions.size() != cardIds.size() || cardClass.isEmpty())
        return;
    const QMetaObject* meta = CardView::cardClass(cardClass);
    // Only card classes that inherit PokerView are dealt.
    if (!meta || !meta->inherits(&PokerView::staticMetaObject))
        return;
    dealOne(0, cardIds, cardClass, toScale, superview, startPosition, endPositions, std::move(singleCompletion),
            std::move(allCompletion));
}

void CardAnimator::dealOne(int index, const QVariantList& cards, const QString& cardClass, double toScale,
                           kit::View* superview, const QPointF& startPosition, const QStringList& endPositions,
                           DealtCompletion singleCompletion, std::function<void()> allCompletion)
{
    if (cards.isEmpty() || cardClass.isEmpty() || endPositions.isEmpty() || index < 0 || index >= cards.size()
        || !superview)
        return;
    CardView* card = CardView::cardViewOfClass(cardClass, cards.at(index).toInt());
    if (!card)
        return;
    card->setCenter(startPosition);
    // The tag carries the index, and dealOneComplete reads it back to find the next card.
    card->setTag(index);
    superview->addSubview(card);
    // A missing or unreadable end position puts the card at (0, 0).
    const QPointF end = pointFromString(endPositions.value(index));
    QPointer<kit::View> weakSuperview(superview);
    dealAnimation(card, end, toScale,
                  [=](kit::View* moved) {
                      auto* dealt = qobject_cast<CardView*>(moved);
                      if (singleCompletion && dealt)
                          singleCompletion(dealt, index);
                      // The chain continues from this card's completion. If the card is gone,
                      // dealt is null and the chain stops without calling allCompletion.
                      dealOneComplete(dealt, cards, weakSuperview, cardClass, toScale, startPosition, endPositions,
                                      singleCompletion, allCompletion);
                  });
}

void CardAnimator::dealOneComplete(CardView* card, const QVariantList& cards, kit::View* superview,
                                   const QString& cardClass, double toScale, const QPointF& startPosition,
                                   const QStringList& endPositions, DealtCompletion singleCompletion,
                                   std::function<void()> allCompletion)
{
    if (!card || cards.isEmpty() || !superview)
        return;
    // The next index comes from the tag; after the last card, allCompletion runs instead.
    const int next = card->tag() + 1;
    if (next < cards.size())
        dealOne(next, cards, cardClass, toScale, superview, startPosition, endPositions, std::move(singleCompletion),
                std::move(allCompletion));
    else if (allCompletion)
        allCompletion();
}

QString CardAnimator::stringFromPoint(const QPointF& point)
{
    // For example, (12.5, 30) gives "{12.5, 30}".
    return QStringLiteral("{%1, %2}").arg(point.x()).arg(point.y());
}

QPointF CardAnimator::pointFromString(const QString& text)
{
    // Accepts leading spaces, signs, decimals and exponents, and ignores any text after the
    // closing brace.
    static const QRegularExpression kPoint(
        QStringLiteral("^\\s*\\{\\s*([-+]?[0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?)\\s*,\\s*([-+]?[0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?)\\s*\\}"));
    const QRegularExpressionMatch m = kPoint.match(text);
    // Any string that does not match gives (0, 0), so a bad position cannot be told apart from the
    // origin.
    if (!m.hasMatch())
        return QPointF(0, 0);
    return QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
}
