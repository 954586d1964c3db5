#pragma once
#include "App/KXMainButton.h"
#include "Game/Bullfight/BullfightCardGroupView.h"
#include "Game/Bullfight/BullfightCoinView.h"
#include "Game/Bullfight/BullfightFightView.h"
#include "Game/Bullfight/BullfightFlopView.h"
#include "Game/Framework/GameView.h"
#include "kit/ImageView.h"

#include <QPointer>
#include <QVariantList>
#include <functional>

// The bullfight table: the banker's row of five (the anchor's) in its frame above the player's row, the deal
// pile, the stake badge with the countdown, a viewer's raise button "加注", and the flop and fight overlays.
// The manager tells it what to show; it reports the user's actions through the event closures.
class BullfightGameView : public GameView {
    Q_OBJECT
public:
    static inline const QString kPileImage = QStringLiteral("bullfight_cardGroup_bg");
    static inline const QString kDealerFrameImage = QStringLiteral("bullfight_dealercard_bg");
    static inline const QString kDealSound = QStringLiteral("DealSound.mp3");
    static inline const QString kFightSound = QStringLiteral("FightingSound.mp3");
    static constexpr double kDealStepSeconds = 0.15;

    BullfightGameView(const QRectF& frame, bool isAnchor);

    bool canBet = false;
    QString anchorIcon;
    std::function<void()> DealEvent;
    std::function<void(bool isDealerCard)> FlopEvent;
    std::function<void(bool isAddBet, qint64 amount)> BetEvent;
    std::function<void()> ClearBetEvent;
    // A viewer's tap on the game while a raise phase is open (its stakes go through the raise button), with
    // whether that button takes taps.
    std::function<void(bool raiseEnabled)> RaisePhaseTapEvent;

    double screenScale() const { return m_screenScale; }
    BullfightCardGroupView* playerCardGroupView() const { return m_playerCardGroupView; }
    BullfightCardGroupView* dealerCardGroupView() const { return m_dealerCardGroupView; }
    kit::ImageView* dealView() const { return m_dealView; }
    KXMainButton* addBetBtn() const { return m_addBetBtn; }
    kit::ImageView* dealerBgView() const { return m_dealerBgView; }
    BullfightCoinView* coinView() const { return m_coinView; }
    BullfightFlopView* flopView() const { return m_flopView; }
    BullfightFightView* fightView() const { return m_fightView; }

    void addMiddleView() override;
    void configViews() override;
    void cleanup() override;
    void setupSubviews();
    void setAddBetButtonHidden(bool hidden, bool enable);
    void updateTime(qint64 seconds);
    void setDealViewEnabled(bool enabled);
    void reset();
    void clear();
    void removeHelpView() {}
    void showBetStateView();
    void addAllCards(const QVariantList& bankerCards, const QVariantList& playerCards, int closeCardIndex);
    void deal(const QVariantList& bankerCards, const QVariantList& playerCards);
    void dealToDealer(const QVariantList& cards, std::function<void()> completion);
    void dealToPlayer(const QVariantList& cards, std::function<void()> completion);
    void dealOne(int index, const QVariantList& cards, BullfightCardGroupView* row, std::function<void()> completion);
    void bet(qint64 amount, bool isAddBet);
    void bringTipViewToFront();
    void showFlopView();
    void hideFlopView();
    void flop(bool inFirstPhase, bool isDealerCard);
    void showFightView(bool isDealerWin, qint64 dealerResult, qint64 playerResult, bool playFightAnimation, bool openAll,
                       std::function<void()> completion);
    void hideFightView();

protected:
    // The viewer's cards (while his row holds them), the stake badge with the countdown and the raise button.
    QList<QRectF> tipKeepsClear() override;

private:
    void playFlopAnimation(BullfightFlopView* flopView, BullfightCardGroupView* row);
    // Where the row's fourth card stands in front: over the row's closed end (its fourth and fifth places),
    // reaching up or down as far as nothing the user reads lies there (the other cards, the banker's frame for
    // the player's card, the round badge, the countdown, the raise button), as large as that room lets it:
    // 1.5 times the screen's scale at most, never smaller than in its row.
    BullfightFlopView::Front frontPlace(BullfightCardGroupView* row, BullfightFlopView* flopView);
    QPointF pileHome() const;

    double m_screenScale = 1;
    QPointer<BullfightCardGroupView> m_playerCardGroupView;
    QPointer<BullfightCardGroupView> m_dealerCardGroupView;
    QPointer<kit::ImageView> m_dealView;
    QPointer<KXMainButton> m_addBetBtn;
    QPointer<kit::ImageView> m_dealerBgView;
    QPointer<BullfightCoinView> m_coinView;
    QPointer<BullfightFlopView> m_flopView;
    QPointer<BullfightFightView> m_fightView;
};
