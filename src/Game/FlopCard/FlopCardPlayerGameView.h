#pragma once
#include "App/Views/UnderLineButton.h"
#include "Game/Framework/FlopCardHelpView.h"
#include "kit/Label.h"
#include "Game/FlopCard/FlopCardGameView.h"

#include <QList>
#include <QPointer>

class FlopCardPlayer;
class GameResult;
class GameWinResultView;
class StakeLedger;
namespace kit {
class Label;
}

// A viewer's view of the flop-card game: the board with the chip bar, the balance and a recharge link in
// the bottom strip; the viewer stakes the selected chip on board cards within the round's cap, sees a win
// pop-up or a lose tip at the result, and follows the round from the server's messages. After a login of the
// link the room's game factory asks for the game again (once) and builds a new view from the reply.
class FlopCardPlayerGameView : public FlopCardGameView {
    Q_OBJECT
public:
    static inline const QString kWinText = QStringLiteral("你猜中了%1个，获得");
    static inline const QString kCapText = QStringLiteral("本次竞猜上限%1, 您已达竞猜上限");
    static inline const QString kShortOfCoinsText = QStringLiteral("您的金币不足, 请充值");
    static inline const QString kRechargeTitle = QStringLiteral("充值");
    static inline const QString kStakeSound = QStringLiteral("FlyGoldSound.mp3");
    static inline const QString kWinSound = QStringLiteral("GuessSuccessSound.mp3");
    static inline const QString kLoseSound = QStringLiteral("GuessNoSound.mp3");
    static inline const QString kBeginSound = QStringLiteral("BeginGuessSound.mp3");

    FlopCardPlayerGameView(const QRectF& frame, qint64 anchorId);
    ~FlopCardPlayerGameView() override;

    FlopCardPlayer* player() const { return m_player; }
    qint64 anchorId() const { return m_anchorId; }
    qint64 myTotalBet() const { return m_myTotalBet; }
    // Between "startbet" and the end of the window ("endbet", a result, a new round): the board takes
    // stake taps exactly then, whenever a shuffle of the cards ends.
    bool isBettingOpen() const { return m_bettingOpen; }
    const QList<kit::Button*>& chipButtons() const { return m_chipButtons; }
    kit::Button* betButton() const { return m_betButton; }
    kit::ImageView* coinsImageView() const { return m_coinsImageView; }
    kit::Label* chipsLabel() const { return m_chipsLabel; }
    UnderLineButton* buyBtn() const { return m_buyBtn; }
    GameWinResultView* winResultView() const { return m_winResultView; }
    FlopCardHelpView* helpView() const { return m_helpView; }

    void playGame(const QVariantMap& data) override;
    void showResultView(GameResult* result);
    void hideResultView();
    void clearResults();
    void addBetButtonEffect(kit::Button* button);
    void onViewHistory(kit::Button* sender) override;

    // Round messages of the server.
    void handleStartGame(const QVariant& data);
    void handleDraw(const QVariantMap& data);
    void handleStartBet();
    void handleEndBet(const QVariantMap& data);
    void handleFlop(const QVariantMap& data);
    void handleResult(const QVariant& data);

protected:
    void initSubviews() override;
    void onTouchCard(FlopCardView* card) override;
    void showFlopViewEnd() override;
    void betTimerStarted() override;
    void betTimerEnded() override;

private:
    void addRoundObservers();
    void setBettingOpen(bool open);
    // Clears the settled round after `seconds` (0: the configured interval).
    void clearResultsLater(qint64 seconds);
    void addChipBar();
    void updateBalance();
    static qint64 balance();

    FlopCardPlayer* m_player = nullptr;
    qint64 m_anchorId = 0;
    qint64 m_myTotalBet = 0;
    StakeLedger* m_stakes = nullptr;
    bool m_bettingOpen = false;
    // The pending clearing of a settled round.
    int m_clearing = 0;
    QList<kit::Button*> m_chipButtons;
    QPointer<kit::Button> m_betButton;
    QPointer<kit::ImageView> m_coinsImageView;
    QPointer<kit::Label> m_chipsLabel;
    QPointer<UnderLineButton> m_buyBtn;
    QPointer<GameWinResultView> m_winResultView;
    QPointer<FlopCardHelpView> m_helpView;
};
