#pragma once
#include "Game/CardGames/GameCardTypeView.h"
#include "Game/CardGames/GameCoinView.h"
#include "Game/CardGames/GamePokerGroupView.h"
#include "Game/Framework/GameView.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <functional>

class CardView;
class KXMainButton;
class PokerGroupView;
namespace kit {
class Button;
}

// The three-card table: the banker's hand (the anchor's, titled "主播") above the player's, three cards
// each, the round badge, the deck the anchor taps to deal, a viewer's raise button, a dimmed layer on which
// the player's hidden cards are turned large, the hand-type badges and the VS intro before the banker's
// cards turn. The manager drives every step; the view reports the user's actions through three closures.
class ThreeCardsGameView : public GameView {
    Q_OBJECT
public:
    static inline const QString kCardClass = QStringLiteral("ThreeCardsPockerView");
    static inline const QString kTypeFormat = QStringLiteral("TCResult-%1");
    static inline const QString kDeckImage = QStringLiteral("TC-fapai");
    // A viewer's deck: the pile alone, without the anchor's "发牌" plate; it shows only while the cards are
    // dealt, so no pile waits under the tip as if it were a button.
    static inline const QString kViewerDeckImage = QStringLiteral("TC-pile");
    static inline const QString kPlayerPicture = QStringLiteral("bullfighting_player.png");
    static constexpr double kMoveSeconds = 0.25;
    static constexpr qint64 kCurlWaitMs = 1000;
    // The viewer's history button: this far in from the right and down from the top.
    static constexpr qreal kCornerInset = 10;
    static constexpr qreal kCornerTop = 5;
    static constexpr qreal kBadgeMargin = 4;

    ThreeCardsGameView(const QRectF& frame, bool isAnchor);

    GamePokerGroupView* anchorPokerGroupView();
    GamePokerGroupView* userPokerGroupView();
    GameCardTypeView* anchorTypeView();
    GameCardTypeView* userTypeView();
    KXMainButton* btnAdd();
    kit::Button* btnDeal();
    kit::View* flopView();
    GameCoinView* coinView();
    const QStringList& anchorCardPosition() const { return m_anchorCardPosition; }
    const QStringList& userCardPositon() const { return m_userCardPositon; }
    int flopCardCount() const { return m_flopCardCount; }

    QString anchorIcon;
    bool canBet = false;
    QVariantList result;
    std::function<void(bool isAddBet, qint64 amount)> betAction;
    // A viewer's tap on the game while a raise phase is open (its stakes go through the raise button), with
    // whether that button takes taps.
    std::function<void(bool raiseEnabled)> raisePhaseTapAction;
    std::function<void(int)> dealAction;
    std::function<void(int position)> flopAction;

    void reset();
    // The phase's seconds left, on the round badge.
    void updateTime(qint64 seconds);
    void enableDealBtn(bool enabled);
    void deal(const QVariantList& bankerCards, const QVariantList& playerCards);
    void addAnchorCards(const QVariantList& bankerCards, const QVariantList& playerCards, bool openAll, bool isFirstBet,
                        const QVariantList& result);
    void setAddBetButtonHidden(bool hidden, bool enable);
    void bet(qint64 amount, bool isAddBet);
    void prepareToFlopUserPokerCard(std::function<void()> completion);
    void responseToFlopUserPokerCard(int index);
    void prepareToflopAnchorPokerCardWithShowVS(bool showVS, std::function<void()> completion);
    void responseToFlopAnchorPokerCard(int index);

    void showDealView();
    void hideDealView();
    void hideTypeView();
    void dealToDealer(const QVariantList& cards, std::function<void()> completion);
    void dealToPlayer(const QVariantList& cards, std::function<void()> completion);
    QStringList prepareCardsPositions(PokerGroupView* group, int count);
    void dealEndAction();
    void startToFlopUserPokerCard();
    void resultToFlopUserPokerCard();
    // The showdown's places: both rows moved to the middle, the round badge left of them (smaller where the
    // room there is narrower than it).
    void placeForShowdown();
    void startToFlopAnchorPokerCard();
    void resultToFlopAnchorPokerCard();
    void showFinalResult();
    void curlUp(CardView* card, std::function<void(CardView*)> completion);
    void playVSAnimation(std::function<void()> completion);
    void showCardResult(bool show, bool isAnchor, const QVariant& type);

    void addMiddleView() override;
    void configViews() override;
    void cleanup() override;

protected:
    // The viewer's cards, the round badge with the countdown and the raise button.
    QList<QRectF> tipKeepsClear() override;

private:
    // Where the deck lands to deal and the cards start from: the round badge's centre, unless the deck
    // would lie under the history button there.
    QPointF pileLanding();
    void dealRow(GamePokerGroupView* row, const QStringList& positions, const QVariantList& cards,
                 std::function<void()> completion);
    // A single tap on the card calls flopAction with the position (anchor only).
    void addFlopTap(CardView* card, int position);
    void takeCardsOffFlopLayer();
    // The element of the result at that place, when the array holds it.
    QVariant resultAt(int index) const;

    QPointer<GamePokerGroupView> m_anchorPokerGroupView;
    QPointer<GamePokerGroupView> m_userPokerGroupView;
    QPointer<GameCardTypeView> m_anchorTypeView;
    QPointer<GameCardTypeView> m_userTypeView;
    QPointer<KXMainButton> m_btnAdd;
    QPointer<kit::Button> m_btnDeal;
    QPointer<kit::View> m_flopView;
    QPointer<GameCoinView> m_coinView;
    QStringList m_anchorCardPosition;
    QStringList m_userCardPositon;
    QPointer<CardView> m_pokerView1;
    QPointer<CardView> m_pokerView2;
    int m_flopCardCount = 0;
    QPointF m_dealCenter;
    QPointF m_coinCenter;
};
