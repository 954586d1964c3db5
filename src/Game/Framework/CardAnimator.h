#pragma once
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class CardView;
namespace kit {
class View;
}

// Moves cards across a game screen: single flights in and out, a shuffle in which every card flies to one
// point, spins twice and returns (a flush), and rows dealt one card after another. Positions are centres in
// the coordinates of the moved view's superview; every animation belongs to the view it moves.
class CardAnimator {
public:
    using CardCompletion = std::function<void(kit::View* card)>;
    using DealtCompletion = std::function<void(CardView* card, int index)>;

    static inline const QString kMoveOut = QStringLiteral("moveOut");
    static inline const QString kScale = QStringLiteral("scale");
    static inline const QString kFlush = QStringLiteral("flush");
    static inline const QString kMove = QStringLiteral("move");
    static inline const QString kFlushSound = QStringLiteral("FlushSound.mp3");
    static constexpr double kDealStepSeconds = 0.15;

    static void flyOutCard(kit::View* card, const QPointF& startPosition, const QPointF& endPosition, double toScale,
                           double delay, CardCompletion completion);
    static void flyInCard(kit::View* card, const QPointF& startPosition, const QPointF& endPosition, double delay,
                          CardCompletion completion);
    // Each card flies to the point, spins twice and flies back, 0.02 s after the one before it. completion
    // runs per card once it is back, allCompletion once all are. Asked again while a shuffle of the cards
    // runs, it starts nothing and runs the caller's completions when the running shuffle ends.
    static void flush(const QList<kit::View*>& cards, const QPointF& flushPosition, CardCompletion completion,
                      std::function<void(const QList<kit::View*>& cards)> allCompletion);
    // A slow glide to the end position (no overshoot) while the scale goes to toScale in 1 s.
    static void deal(kit::View* card, const QPointF& startPosition, const QPointF& endPosition, double toScale,
                     CardCompletion completion);
    // A 0.15 s move and scale: one step of a dealt row.
    static void dealAnimation(kit::View* card, const QPointF& endPosition, double toScale, CardCompletion completion);
    // Deals a row: a card of the named class per id (a PokerView or one of its subclasses), tagged with its
    // index, leaves the start point as soon as the one before it has arrived at its end position (point
    // texts, one per id). Nothing happens for missing or mismatched arguments.
    static void deal(const QVariantList& cardIds, kit::View* superview, const QString& cardClass, double toScale,
                     const QPointF& startPosition, const QStringList& endPositions, DealtCompletion singleCompletion,
                     std::function<void()> allCompletion);
    static void dealOne(int index, const QVariantList& cards, const QString& cardClass, double toScale,
                        kit::View* superview, const QPointF& startPosition, const QStringList& endPositions,
                        DealtCompletion singleCompletion, std::function<void()> allCompletion);
    static void dealOneComplete(CardView* card, const QVariantList& cards, kit::View* superview,
                                const QString& cardClass, double toScale, const QPointF& startPosition,
                                const QStringList& endPositions, DealtCompletion singleCompletion,
                                std::function<void()> allCompletion);

    // Points as texts "{x, y}" and back (a text that is no point reads as (0, 0)).
    static QString stringFromPoint(const QPointF& point);
    static QPointF pointFromString(const QString& text);
};
