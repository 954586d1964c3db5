#pragma once
#include "App/Model/GameConfig.h"
#include "Game/FlopCard/FlopCardGroupView.h"
#include "Game/Framework/GameRankView.h"
#include "Game/Framework/GameView.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

class FlopCardHelpView;
class Player;
class FlopCardView;
class UserBet;
namespace kit {
class Button;
class ImageView;
class Timer;
} // namespace kit

// The board of the flop-card game, shared by the anchor's and the viewer's views: a column of buttons on
// the left (the last one shows the game's own countdown), the ranking on the right, the six cards in the
// middle and a strip at the bottom. It holds the flop view in which the three drawn cards are revealed,
// the three small slots (in the room, just under the board) that collect the drawn cards, the card
// flights and the shuffle, and the stake badges of the cards. The role views decide when each runs.
//
// Make views with create<T>(frame, ...): the construction steps then run with the subclass's overrides.
class FlopCardGameView : public GameView {
    Q_OBJECT
public:
    static constexpr qint64 kGameId = 1001;
    static constexpr qreal kBottomHeight = 40;
    static constexpr int kMiniCardBackTag = 121;
    static constexpr int kMiniSlots = 3;
    static constexpr int kTipSeconds = 3;
    static constexpr int kFlopState = 3;
    // The mini slots' bottom edge (they stand at the room's top left while a round draws its cards).
    qreal bannersClearBelow() const override;
    // Where the banners' band lies over the slots' row (a room too short to start the band below them), the
    // slots stand in a column right of the band instead, from its middle down.
    void setBannersBand(const QRectF& band) override;
    static inline const QString kMiniSlotImage = QStringLiteral("game_card_small_bg");
    static inline const QString kBigCardImage = QStringLiteral("game_card_big_bg");

    template <typename T, typename... Args> static T* create(const QRectF& frame, Args&&... args)
    {
        T* view = new T(frame, std::forward<Args>(args)...);
        view->initBoard();
        return view;
    }

    explicit FlopCardGameView(const QRectF& frame);
    ~FlopCardGameView() override;

    // The signed-in user's role, from the session.
    bool isAnchor() const override;
    // Stores the id; the board has its own chips, so the base's bet bar is not kept.
    void setGameId(qint64 gameId) override;

    GameConfig* gameConfig() const { return m_gameConfig; }
    kit::View* bottomView() const { return m_bottomView; }
    kit::View* rightView() const { return m_rightView; }
    GameRankView* rankView() const { return m_rankView; }
    FlopCardGroupView* cardGroupView() const { return m_cardGroupView; }
    const QList<kit::Button*>& leftButtons() const { return m_leftButtons; }
    kit::View* flopView() const { return m_flopView; }
    const QList<FlopCardView*>& cardViews() const { return m_cardViews; }
    // The mini slots on the room (none while the view is in no room).
    QList<kit::ImageView*> miniCardViews() const;
    kit::Timer* betTimer() const { return m_betTimer; }
    int betTimerDuration() const { return m_betTimerDuration; }

    // Resumes a round from the "playgame" reply; empty here.
    virtual void playGame(const QVariantMap& data);

    // The flop view over the whole board: with cards, the result cards left to right; in the flop state
    // they lie on the big card background and are hidden until their flight lands when no degrees are
    // given, else curled to their degree (the last degree read stays in force for a shorter list).
    void showFlopView(const QString& caption, const QVariantList& cards, int state,
                      const std::optional<QVariantList>& positions);
    void hideFlopView();
    FlopCardView* cardViewInFlopViewWithIndex(int index) const;
    // -1 for null, the count of flop cards for a card not in the flop view.
    int indexOfFlopView(FlopCardView* card) const;
    void flopCard(int position, int degree);

    // The three mini slots beside the board, in the room, with `count` card backs; asked before the view
    // is in a room, they come when it is placed there.
    void showMiniCardViews(int count);
    void showAllMiniCardViews();
    void hideMiniCardViews();
    kit::ImageView* miniCardViewWithPosition(int position) const;
    void showMiniCardBack(int position, bool hidden);
    // The centre of mini slot i (of that size) in the room: in a row at the room's top left, or in a column
    // right of the banners' band where the band lies over that row.
    QPointF miniSlotCenter(int i, const QSizeF& slot) const;

    // A copy of the board card at `place` flies into slot `index` - 1, whose back then shows.
    void playDrawAnimation(int place, int index);
    // Each drawn card flies from its slot to its place in the flop view, which then shows it.
    void playFlopBeginAnimation();
    // The board's cards fly together and back with taps off; taps come back on and `completion` runs.
    void shuffleCards(std::function<void()> completion);
    // Taps on the board's cards.
    void setBoardTouchEnabled(bool enabled);
    bool isBoardTouchEnabled() const;

    // The game's own one-second countdown, shown on the last left button from its start.
    void startBetTimer(int seconds);
    void stopBetTimer();

    // One stake pair "<card id>#<value>" on the card's badges: the own-stake badge for the signed-in user,
    // the total badge otherwise; returns the value (0 for a malformed pair or no such card).
    qint64 betValue(const QString& userId, const QString& betValue, bool add);
    // Every pair of a ","-joined stake string; returns the sum of the values.
    qint64 bet(const QString& betString, const QString& userId, bool add);
    // Every record's stakes; returns the signed-in user's total.
    qint64 resumeBets(const QList<UserBet*>& bets);
    static bool isSignedInUser(const QString& userId);

    // "bet": another user's stake raises the card's total badge (the user's own were shown when placed);
    // "clearbet": the stakes come off the badges. Both refresh the ranking.
    void handleBet(const QVariantMap& data);
    void handleClearBet(const QVariantMap& data);

    // The tip shown last (empty once hidden).
    QString tipName() const { return m_tipName; }
    using GameView::showTipWithTipName;
    void showTipWithTipName(const QString& tipName) override;
    void hideTip() override;

    void refreshRankList(const QList<UserRank*>& list);
    void setRankResult(bool win);

    // Runs `call` on the view after `seconds` (cancelled by cleanup); nothing for negative seconds. Returns
    // the call's id on kit::Clock (0 for none).
    int delayCall(int seconds, std::function<void()> call);
    void cleanup() override;
    void didMoveToSuperview() override;

    // Seconds of a countdown: the configured value when the game is configured (0 or less starts none),
    // else the fallback.
    int configuredTime(qint64 GameConfig::*field, int fallback) const;

protected:
    // The board's cards (with the stakes on them) and the ranking while it lists players: the cards fill
    // the board's height, so a viewer's tip rises above the game area.
    QList<QRectF> tipKeepsClear() override;
    void initBoard();
    // Follows a server message for as long as the view lives.
    void observe(const QString& command, std::function<void(const QVariant& data)> handler);
    // Shows the hint, hidden again after three seconds.
    void showTipBriefly(const QString& tipName);
    // The history pop-up: "history" is asked for and its reply fills the pop-up's records.
    void loadHistory(FlopCardHelpView* help, Player* player);
    virtual void initSubviews();
    virtual void showFlopViewEnd() {}
    virtual void onTouchCard(FlopCardView* card) { Q_UNUSED(card) }
    virtual void flop(FlopCardView* card) { Q_UNUSED(card) }
    // The left column of both roles: the history button above the countdown.
    virtual QStringList leftButtonImages() const;
    // Actions of the left buttons by position; a button without one takes no touches.
    virtual QList<std::function<void(kit::Button*)>> leftButtonSeletor();
    // The history button's action; empty here.
    virtual void onViewHistory(kit::Button* sender) { Q_UNUSED(sender) }
    // The countdown started; it ran out, or a phase stopped it.
    virtual void betTimerStarted() {}
    virtual void betTimerEnded() {}
    // Shows a countdown value on the last left button.
    void showBetTimer(int seconds);

private:
    void tickBetTimer();
    void flyTopToBottom(int index);

    QPointer<GameConfig> m_gameConfig;
    QPointer<kit::View> m_bottomView;
    QPointer<kit::View> m_rightView;
    QPointer<GameRankView> m_rankView;
    QPointer<FlopCardGroupView> m_cardGroupView;
    QList<kit::Button*> m_leftButtons;
    QPointer<kit::View> m_flopView;
    QList<FlopCardView*> m_cardViews;
    // The slots lie in the room, which may go before the board.
    QList<QPointer<kit::ImageView>> m_miniCardViews;
    QRectF m_bannersBand;
    // Backs asked for while the view was in no room yet (a round resumed before the room placed it);
    // -1 for none.
    int m_pendingMiniCards = -1;
    kit::Timer* m_betTimer = nullptr;
    int m_betTimerDuration = 0;
    QString m_tipName;
};
