#pragma once
#include "App/KXMainButton.h"
#include "Game/Framework/FlopCardHelpView.h"
#include "Game/FlopCard/FlopCardGameView.h"

#include <QList>
#include <QPointer>

class FlopCardDealer;

// The anchor's view of the flop-card game: the board with the start button and, when the configuration
// asks for it, the automatic-start check box; the anchor draws three cards with taps on the board, curls
// the result cards open with taps in the flop view, and follows the round from the server's messages.
class FlopCardDealerGameView : public FlopCardGameView {
    Q_OBJECT
public:
    static inline const QString kStartTitle = QStringLiteral("开始游戏");
    static inline const QString kAutoStartTitle = QStringLiteral("自动开始");
    static inline const QString kAutoCheckOn = QStringLiteral("game_auto_check");
    static inline const QString kAutoCheckOff = QStringLiteral("game_auto_check_bg");
    static constexpr int kStartRetrySeconds = 3;
    // Refused starts in a row after which the view stops retrying by itself.
    static constexpr int kMaxStartRetries = 3;

    explicit FlopCardDealerGameView(const QRectF& frame);
    ~FlopCardDealerGameView() override;

    FlopCardDealer* dealer() const { return m_dealer; }
    int drawCount() const { return m_drawCount; }
    bool drawFlag() const { return m_drawFlag; }
    const QList<int>& flopDegrees() const { return m_flopDegrees; }
    KXMainButton* startBtn() const { return m_startBtn; }
    kit::Button* autoCheckBtn() const { return m_autoCheckBtn; }
    bool autoGame() const { return m_autoGame; }
    FlopCardHelpView* helpView() const { return m_helpView; }

    void playGame(const QVariantMap& data) override;
    void enableStartButton(bool enabled);
    void resetFlopDegrees();
    void startGame();
    void waitAfterResult();
    void onViewHistory(kit::Button* sender) override;
    void showHelpView(int index);

    // Round messages of the server.
    void handleStartGame(const QVariant& data);
    void handleDraw(const QVariantMap& data);
    void handleStartBet();
    void handleEndBet(const QVariantMap& data);
    void handleFlop(const QVariantMap& data);
    void handleResult(const QVariant& data);
    void handleStartRefused(const QString& message);

protected:
    void initSubviews() override;
    void onTouchCard(FlopCardView* card) override;
    void flop(FlopCardView* card) override;

private:
    void addRoundObservers();
    // The settled round leaves the board: flop view, ranking and faces.
    void clearRound();

    FlopCardDealer* m_dealer = nullptr;
    int m_drawCount = 0;
    bool m_drawFlag = true;
    QList<int> m_flopDegrees;
    QPointer<KXMainButton> m_startBtn;
    QPointer<kit::Button> m_autoCheckBtn;
    bool m_autoGame = false;
    int m_startRetries = 0;
    // The pending end of the interval after a result (waitAfterResult).
    int m_clearing = 0;
    QPointer<FlopCardHelpView> m_helpView;
};
