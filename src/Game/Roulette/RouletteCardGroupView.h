#pragma once
#include "kit/ImageView.h"
#include "kit/Observable.h"
#include "kit/View.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

class RouletteCardView;

// The six bet cards of the roulette in a row along the bottom of the game area, card k (1 to 6) at
// position k - 1. It turns them up and down (they stand up and fall back about their bottom edges),
// reports taps and applies stakes.
class RouletteCardGroupView : public kit::View {
    Q_OBJECT
public:
    static constexpr int kCardCount = 6;
    // Width of the row left for the six cards; the rest is spread in seven equal gaps.
    static constexpr qreal kCardsWidth = 252;
    static constexpr double kFlipDownRadians = 1.3962634015954636; // 80 degrees
    static inline const QString kBackgroundImage = QStringLiteral("roulette_card_group_background.png");

    explicit RouletteCardGroupView(const QRectF& frame);

    const QList<RouletteCardView*>& views() const { return m_views; }
    kit::View* container() const { return m_container; }
    // The flat layer over the cards on which the badges of the cards that lie back stand.
    kit::View* badgeLayer() const { return m_badgeLayer; }
    // Called with the card when a card is tapped.
    std::function<void(RouletteCardView*)> touchCardAction;
    // The card last staked on (1 to 6); -1 after reset, 0 before any stake. Observers hear every set.
    kit::Observable<int> currentSelectedCardIndex {0};
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // All cards up or down, card i starting i x delay seconds after the call; completion runs once, after
    // the last card's turn.
    void flipUp(double delay, std::function<void()> completion = {});
    void flipDown(double delay, std::function<void()> completion = {});
    // Card 1 to 6 gets the amount (negative lowers its total); other indexes change nothing.
    void betIndex(int index, qint64 value);
    // Items "index#amount": the part before the first "#" and the part after the last one.
    void resumeBetInfo(const QStringList& betInfo);
    void clean();
    void reset();
    // The card at that position (from 0) stands up; nothing outside the row.
    void showWinWithIndex(int index);
    // The odds texts of the configuration's card_list: "X<multi>", empty for a card without an entry.
    static QStringList oddsTexts();

private:
    void flip(bool up, double delay, std::function<void()> completion);

    QPointer<kit::ImageView> m_background;
    QPointer<kit::View> m_container;
    QPointer<kit::View> m_badgeLayer;
    QList<RouletteCardView*> m_views;
    bool m_enabled = true;
};
