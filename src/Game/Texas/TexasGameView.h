#pragma once
#include "App/KXMainButton.h"
#include "Game/CardGames/GameCardTypeView.h"
#include "Game/CardGames/GameCoinView.h"
#include "Game/CardGames/GamePokerGroupView.h"
#include "Game/Framework/GameView.h"
#include "Game/Texas/TexasFlopView.h"
#include "kit/ImageView.h"

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class CardView;

// The screen of the Texas game: the five community cards in a row across the top, the anchor's and the
// user's two hole cards in rows below them at the left and the right, the deal pile, the round badge with
// the countdown and the stake total, the hand-type badges, the raise button (viewers), the card brought
// forward to be turned over between bet rounds, and the showdown. It animates what it is told and reports
// the user's actions through the Event closures; the round's logic is the manager's.
class TexasGameView : public GameView {
    Q_OBJECT
public:
    static inline const QString kDealImage = QStringLiteral("texas_deal_bg");
    static inline const QString kCardTypeImage = QStringLiteral("texas_cardType_%1");
    static inline const QString kCardClass = QStringLiteral("TexasPokerView");
    static inline const QString kRaiseTitle = QStringLiteral("加注");
    static inline const QString kPublicTitle = QStringLiteral("公共牌");
    static inline const QString kDealerTitle = QStringLiteral("主播");
    // The players' hand: the viewer's own ("我"); on the anchor's screen the viewers' ("用户"), his own being
    // the "主播" row.
    static inline const QString kPlayerTitle = QStringLiteral("我");
    static inline const QString kAnchorsPlayerTitle = QStringLiteral("用户");
    static inline const QString kPlayerPicture = QStringLiteral("bullfighting_player.png");
    static inline const QString kDealSound = QStringLiteral("DealSound.mp3");
    static constexpr qreal kDesignWidth = 375;
    static constexpr qreal kHoleRowWidth = 110;
    static constexpr qreal kVSHeight = 150;

    TexasGameView(const QRectF& frame, bool isAnchor);
    ~TexasGameView() override;

    // The anchor's avatar address, shown in the showdown on a viewer's screen.
    QString anchorIcon;
    // A tap on the view places a bet (bet round 1).
    bool canBet = false;

    std::function<void()> DealEvent;
    // A bet (false, the selected chip) or a raise (true, 0); true when the stake was placed.
    std::function<bool(bool isAddBet, qint64 amount)> BetEvent;
    // A viewer's tap on the view while a raise round is open (its stakes go through the raise button), with
    // whether that button takes taps.
    std::function<void(bool raiseEnabled)> RaisePhaseTapEvent;
    // A card to turn over: 0 for the community card in front, 0 or 1 for the anchor's hole cards.
    std::function<void(quint64 position)> FlopEvent;

    kit::ImageView* dealView() const { return m_dealView; }
    GameCoinView* coinView() const { return m_coinView; }
    KXMainButton* addBetBtn() const { return m_addBetBtn; }
    GamePokerGroupView* publicCardsView() const { return m_publicCardsView; }
    GamePokerGroupView* dealerCardsView() const { return m_dealerCardsView; }
    GamePokerGroupView* playerCardsView() const { return m_playerCardsView; }
    GameCardTypeView* dealerTypeView() const { return m_dealerTypeView; }
    GameCardTypeView* playerTypeView() const { return m_playerTypeView; }
    TexasFlopView* flopView() const { return m_flopView; }
    const QStringList& publicCardsPositions() const { return m_publicCardsPositions; }
    const QStringList& dealerCardsPositions() const { return m_dealerCardsPositions; }
    const QStringList& playerCardsPositions() const { return m_playerCardsPositions; }
    double screenScale() const { return m_screenScale; }
    // The card ids each row holds (dealt or laid out); empty while the row is empty.
    const QVariantList& publicCards() const { return m_publicCards; }
    const QVariantList& dealerCards() const { return m_dealerCards; }
    const QVariantList& playerCards() const { return m_playerCards; }

    // ---- called by the manager ----------------------------------------------------------------------
    void reset();
    void clear();
    // The phase's seconds left: on the round badge, and on the countdown while the badge is away (the
    // fight, until the table is cleared).
    void updateTime(qint64 seconds);
    void setDealViewEnabled(bool enabled);
    // The deal: the pile moves under the badge, then the anchor's, the user's and the community cards fly
    // to their rows. Nothing when any list is empty.
    void deal(const QVariantList& dealerCards, const QVariantList& playerCards, const QVariantList& publicCards);
    // Rows of a resumed round; the cards at location .. location + length - 1 lie face up. Nothing for a row
    // that holds cards already or for no cards.
    void addPublicCards(const QVariantList& cards, qint64 location, qint64 length);
    void addDealerCards(const QVariantList& cards, qint64 location, qint64 length);
    void addPlayerCards(const QVariantList& cards);
    void refreshPlayerCardType(quint64 cardType);
    void refreshDealerCardType(quint64 cardType);
    void setTypeViewHidden(bool hidden);
    void setCardsViewHidden(bool hidden);
    // The raise button (viewers only); the chips of the bet bar show while it is hidden.
    void setAddBetButtonHidden(bool hidden, bool enabled);
    // A placed stake: a viewer's coin flies to the badge; the total grows on every screen.
    void bet(qint64 amount, bool isAddBet);
    // The community card at index comes forward to be turned over.
    void showFlopView(quint64 index);
    void hideFlopView();
    // The card in front turns over and goes back to its row.
    void flopPublicCard();
    // The showdown: the VS intro, the anchor's hole cards made tappable (anchor), the rows moved.
    void startFight(std::function<void()> completion);
    // Turns an anchor's hole card over; after the last one the badges and the outcome show.
    void flopDealerCard(quint64 position, quint64 cardType, qint64 result);
    // Darkens the losing row: 1 the anchor's, 0 the user's; nothing otherwise.
    void handleResult(qint64 result);
    // The showdown's layout: the badge goes, the community row shrinks a little, the hole-card rows grow
    // and move towards the middle.
    void changeCardViews();

    void cleanup() override;

protected:
    void addMiddleView() override;
    // The viewer's hole cards, the round badge with the countdown and the raise button.
    QList<QRectF> tipKeepsClear() override;

private:
    void setupSubviews();
    void addAddBetButton();
    GamePokerGroupView* makeRow(const QRectF& frame, qint64 headerPosition, double headerHeight, quint64 cards,
                                const QString& title, const QColor& titleColor);
    QStringList prepareCardsPositions(GamePokerGroupView* row, int count);
    GameCardTypeView* addTypeView(GamePokerGroupView* row);
    // Where the community card at index (of that size in its row) waits to be turned, in this view.
    QRectF frontPlace(quint64 index, const QSizeF& card);
    // Shows or hides a row's hand badge, and makes room for it in the row's title strip.
    static void setTypeViewShown(GameCardTypeView* badge, bool shown);
    void addCards(GamePokerGroupView* row, QVariantList& held, const QVariantList& cards, qint64 location,
                  qint64 length);
    void dealRow(GamePokerGroupView* row, const QVariantList& cards, const QStringList& positions,
                 std::function<void(CardView* card, int index)> arrived, std::function<void()> done);
    void dealToDealer();
    void dealToPlayer();
    void dealToPublic();
    void showBetStateView();
    void clearCardsView(GamePokerGroupView* row, const QPointF& center);
    void curlUp(CardView* card, std::function<void()> completion);
    void playVSAnimation(std::function<void()> completion);
    void addTouchEventForDealerCard();

    double m_screenScale = 1;
    QPointer<kit::ImageView> m_dealView;
    QPointer<GameCoinView> m_coinView;
    QPointF m_coinViewCenter;
    QPointer<KXMainButton> m_addBetBtn;
    QPointer<GamePokerGroupView> m_publicCardsView;
    QPointer<GamePokerGroupView> m_dealerCardsView;
    QPointer<GamePokerGroupView> m_playerCardsView;
    QPointer<GameCardTypeView> m_dealerTypeView;
    QPointer<GameCardTypeView> m_playerTypeView;
    QPointer<TexasFlopView> m_flopView;
    QStringList m_publicCardsPositions;
    QStringList m_dealerCardsPositions;
    QStringList m_playerCardsPositions;
    QPointF m_publicCardsViewCenter;
    QPointF m_dealerCardsViewCenter;
    QPointF m_playerCardsViewCenter;
    QPointF m_dealViewCenter;
    QVariantList m_publicCards;
    QVariantList m_dealerCards;
    QVariantList m_playerCards;
};
