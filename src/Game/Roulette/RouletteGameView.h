#pragma once
#include "App/Model/GameConfig.h"
#include "Game/Framework/GameView.h"
#include "Game/Framework/StakeLedger.h"
#include "Game/Roulette/RouletteCardGroupView.h"
#include "Game/Roulette/RouletteView.h"
#include "kit/Button.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class GameResult;
class RouletteCardView;

// The roulette's game area for the anchor and for viewers: the wheel behind, the six bet cards along the
// bottom, and the base's bars, tips and countdown. It shows the phase the manager passes in, takes a
// viewer's stakes (at most 20000 coins a round, within the balance) and shows the outcome; the user's
// actions leave through one channel, btnAction, whose tag is the action number.
class RouletteGameView : public GameView {
    Q_OBJECT
public:
    static constexpr qint64 kRoundStakeCap = 20000;
    static constexpr qreal kCardGroupHeight = 100;
    static constexpr qreal kWheelCenterAboveBottom = 50;
    static constexpr qint64 kViewerSpinDelayMs = 1100;
    // A viewer's betting tip leaves the cards free after this long.
    static constexpr qint64 kBetTipMs = 3000;
    static inline const QString kCapText = QStringLiteral("押注总金额超过20000");
    static inline const QString kShortTitle = QStringLiteral("金币不足");
    static inline const QString kShortText = QStringLiteral("金币不足,请充值后再试");
    static inline const QString kWinSound = QStringLiteral("GuessSuccessSound.mp3");
    static inline const QString kLoseSound = QStringLiteral("GuessNoSound.mp3");
    static inline const QString kStakeSound = QStringLiteral("FlyGoldSound.mp3");

    RouletteGameView(const QRectF& frame, bool isAnchor);
    ~RouletteGameView() override;

    kit::Button* btnAction();
    RouletteCardGroupView* cardGroupView();
    // The wheel; nullptr until gameConfig is assigned.
    RouletteView* rouletteView() const { return m_rouletteView; }
    GameConfig* gameConfig() const { return m_gameConfig; }
    // Assigned once: builds the wheel from payout_config and puts it beneath everything.
    void setGameConfig(GameConfig* config);
    qint64 maxBetValue() const { return m_maxBetValue; }
    int rouletteIndex() const { return m_rouletteIndex; }
    void setRouletteIndex(int index) { m_rouletteIndex = index; }
    int rouletteLvl() const { return m_rouletteLvl; }
    void setRouletteLvl(int level) { m_rouletteLvl = level; }
    // The user's own stakes this round (tapped and restored).
    qint64 ownStakes() const { return m_maxBetValue; }
    // The user's stakes on their way to the server.
    StakeLedger* stakes() const { return m_stakes; }

    void handleGameStatus(int state, const QVariantMap& userInfo);
    void changeTimerWithTime(const QString& time);
    void sendAction(int tag);
    void resumeBetInfo(const QStringList& betInfo);
    void showGameHistoryViewWithData(const QVariantList& rows);
    // The win text of the winning segment; empty when the index or id names no vegetable.
    QString getResultString(GameResult* result = nullptr) const;
    // The payout_config id of the winning segment, 0 outside the list.
    int winningId() const;
    void flipAllCards(bool up);
    void showOverlayView();
    void hideOverlayView();
    void startRouletteViewRoll();
    // The stake tap of a viewer on a card.
    void touchCard(RouletteCardView* card);

    // A viewer's tips stand above the bet cards, clear of their stake badges (the base's middle of the
    // game area lies over the cards' upper part on the smaller screens); the anchor's as the base places them.
    using GameView::showTipWithTipName;
    void showTipWithTipName(const QString& tipName) override;

    void cleanup() override;
    void addMiddleView() override;
    void configViews() override;
    void initWithFrameIsAnchor() override;

private:
    void commonReset();
    void startSpin();
    void showOutcome(const QVariantMap& userInfo);
    static void playSoundLater(QObject* context, const QString& sound);

    QPointer<kit::Button> m_btnAction;
    QPointer<RouletteCardGroupView> m_cardGroupView;
    QPointer<RouletteView> m_rouletteView;
    QPointer<GameConfig> m_gameConfig;
    qint64 m_maxBetValue = 0;
    StakeLedger* m_stakes = new StakeLedger(this);
    // Counts the phases shown, so that a delayed tip hiding of one phase leaves the next one's tip alone.
    int m_phaseShown = 0;
    int m_rouletteIndex = 0;
    int m_rouletteLvl = 0;
};
