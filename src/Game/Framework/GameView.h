#pragma once
#include "kit/View.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "App/AlertContainerView.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameClearBetButton.h"
#include "Game/Framework/GameControlBar.h"
#include "Game/Framework/GameHistoryButton.h"
#include "Game/Framework/GameTimer.h"
#include "Game/Framework/GameTipHistory.h"
#include "Game/Framework/GameTipView.h"
#include "Game/Framework/GameWinResultView.h"
#include "Game/Framework/UserRank.h"

// The screen area of a game in the live room: a strip at the bottom of the room, the full width of the
// screen. It builds what every game shares and the games fill the middle:
// - anchor: a 40-point top strip above the view (where tips show) and the control bar at the bottom with
//   the history button and the countdown in it;
// - viewer: the bet bar at the bottom, the countdown and history button (placed by the game view) and a
//   dimming overlay under every tip;
// - both: the tip banner and the flight of a chip.
// The view decides nothing about the round and plays no sound.
//
// Make views with create<T>(frame, isAnchor): construction then runs through the virtual steps
// (addTopView, addMiddleView, addBottomView, configViews) that game views override. createWithFrame<T>
// runs the base steps only (no middle, bottom or configuration).
class GameResult;

class GameView : public kit::View {
    Q_OBJECT
public:
    static constexpr qreal kTopViewHeight = 40;
    static constexpr QSizeF kTipSize {238, 38};
    static constexpr double kOverlayAlpha = 0.4;
    // The room's band right above a viewer's game area (his chat input); a tip that rises lies above it.
    static constexpr qreal kRoomBandAbove = 44;
    static constexpr qreal kRaisedTipGap = 4;
    static inline const QString kChipImage = QStringLiteral("game_chips_icon");
    static inline const QString kMoveAnimation = QStringLiteral("move");
    static inline const QString kScaleAnimation = QStringLiteral("scale");
    static inline const QString kFadeAnimation = QStringLiteral("fade");
    // Posted by the win pop-up's tip button; object: the chosen gift id (a number).
    static inline const QString kSendGiftNotification = QStringLiteral("SendGiftNotification");
    static constexpr int kBigWinResultTag = 23211;
    // Stacking levels above the game's own views (level 0), kept whatever the game adds or raises later:
    // the history pop-ups and the modal container, then the win pop-up and the winners' list on top.
    static constexpr qreal kPopupLevel = 1;
    static constexpr qreal kResultLevel = 2;
    static constexpr qint64 kResultCoinDelayMs = 1000;

    template <typename T = GameView> static T* create(const QRectF& frame, bool isAnchor)
    {
        T* view = new T(frame, isAnchor);
        view->initWithFrameIsAnchor();
        return view;
    }
    template <typename T = GameView> static T* createWithFrame(const QRectF& frame)
    {
        T* view = new T(frame, false);
        view->initWithFrame();
        return view;
    }

    GameView(const QRectF& frame, bool isAnchor);
    ~GameView() override;

    // The user is the anchor of this room (stored at construction).
    virtual bool isAnchor() const { return m_isAnchor; }
    qint64 gameId() const { return m_gameId; }
    // Stores the id; a viewer's bet bar gets the chips of the game's configuration (none without one).
    virtual void setGameId(qint64 gameId);
    bool isActive() const { return m_isActive; }

    kit::View* topView() const { return m_topView; }
    // Made on first use.
    GameTipView* tipView();
    kit::View* overlayView();
    GameControlBar* gameControlBar();
    GameBetBar* gameBetBar();
    GameHistoryButton* btnHistory();
    GameClearBetButton* btnClearBet();
    GameTimer* gameTimer();
    AlertContainerView* hud() const { return m_hud; }
    // The win pop-up on screen (or closed by the user but not yet removed by the game).
    GameWinResultView* resultView() const { return m_resultView; }

    virtual void addObservers();
    virtual void applicationWillResignActiveNotification();
    virtual void applicationDidBecomeActiveNotification();
    // A modal container (dimming backdrop, the view above it) over the game view, kept in hud().
    virtual void showHUD(kit::View* view);
    virtual void dismissHUD();
    // A tip at the default place: centred in the anchor's top strip, or at a viewer's place (viewerTipPlace).
    // A viewer's tip stays at its default place while it shows: the place is taken again at every layout
    // pass, so cards the round puts on the board after the tip push it off them before they are drawn.
    virtual void showTipWithTipName(const QString& tipName);
    virtual void showTipWithTipName(const QString& tipName, const QPointF& postion);
    virtual void hideTip();
    // A tip at the default place that answers the user's tap: it springs in at every tap, also where it was
    // told in the phase already.
    void answerWithTip(const QString& tipName);
    // The room's record of the tips its games have shown (GameTipHistory: a tip is told once a phase, and a
    // resumed game does not tell again what the game before it told), with the seconds left in the game's
    // phase as the game counts them. Every tip of the view goes through it from then on, until cleanup().
    // While the history's game resumes, the view holds the tips it is asked for (the last one asked for, or
    // none once hidden) and shows that one when the resume ends, so a rebuilt game shows the tip of the phase
    // it resumed in, and none of the steps on the way there.
    void setTipHistory(GameTipHistory* history, std::function<qint64()> phaseSecondsLeft);
    // Whether the room's history has the tip told in the phase the game is in (false without a history).
    bool isTipTold(const QString& tipName) const { return m_tipHistory && m_tipHistory->isTold(tipName); }
    virtual void showTimerWithTime(const QString& time);
    virtual void hideTimer();
    // The phase's seconds left of a game that shows them on a round badge of its own.
    void setSecondsLeft(qint64 seconds);
    qint64 secondsLeft() const { return m_secondsLeft; }
    // Stops observing the application; game views extend it to stop their timers and delayed steps.
    virtual void cleanup();
    virtual void addTopView();
    virtual qreal topViewHeight() const { return kTopViewHeight; }
    // The bottom bar's current height (control bar for the anchor, bet bar for a viewer).
    virtual qreal bottomHeight();
    virtual void addMiddleView();
    virtual void addBottomView();
    virtual void configViews();
    virtual void showGameHistoryView() {}
    // The bottom edge, in the room's coordinates, of what the game shows over the room's picture where the
    // room's gift banners pass (0: nothing there); the room starts its banners below it.
    virtual qreal bannersClearBelow() const { return 0; }
    // The band in which the room's gift banners pass over the picture, in the room's coordinates, as the room
    // has placed it (from the left edge to the end of a banner's count); a game that shows views over the
    // picture above its area keeps them out of it.
    virtual void setBannersBand(const QRectF& band) { Q_UNUSED(band) }
    // The top edge, in the view's coordinates, of the tip shown over the room above the view's own area (a
    // viewer's tip risen off his cards, over the room's band above the game); 0 while no tip stands there.
    // shownAboveChanged tells when it changes, so the room can keep its chat clear of it.
    qreal shownAboveTop() const { return m_shownAboveTop; }
    // A viewer's chip flies from the selected chip of the bet bar (or from a point) to a point of the view;
    // nothing on the anchor's screen.
    virtual void flyCoinToPoint(const QPointF& point);
    virtual void flyCoinToPoint(const QPointF& point, const QPointF& fromPoint);
    // The anchor's list of the round's winners over the whole view (nothing for an empty list); each call
    // adds a list.
    virtual void showBigWinResultView(const QList<UserRank*>& leaderboardList);
    // Removes one winners' list, if any.
    virtual void removeBigWinResultView();
    // A viewer's win pop-up over the whole game view, above everything the game shows, unless one is held
    // already; in every case coins fly from it into the balance 1 s later. A view the room has not placed yet
    // (a game rebuilt in a settled round) shows it once it is placed; one never placed shows none.
    virtual void showResultView(GameResult* result, const QString& winResultText);
    virtual void removeResultView();

    void layoutSubviews() override;
    // A win pop-up asked for before the room placed the view is shown now.
    void didMoveToSuperview() override;
    // The views above the game take touches wherever they are drawn, also where they reach past the
    // view's edges (a pop-up raised above the top edge keeps its close button).
    kit::View* hitTest(const QPointF& point) override;

Q_SIGNALS:
    void shownAboveChanged();

protected:
    struct TipPlace {
        QPointF center;
        bool dim = true;
    };
    // Where a viewer's tip lies: 10 points above the middle of the view, dimming it. Where it would lie
    // over what the game keeps in view there (tipKeepsClear), it rises above the game area instead, over
    // the band the room keeps above it (kRoomBandAbove: the chat input), and dims nothing.
    virtual TipPlace viewerTipPlace();
    // The centre of a band of that height raised above the game area: above the band the room keeps there
    // (kRoomBandAbove), in the view's coordinates. A risen tip and the VS intro of a showdown stand there,
    // clear of every card of the game.
    QPointF raisedCenter(qreal bandHeight) const;
    // What a viewer's tip must leave in view, in the view's coordinates: the countdown while it shows;
    // the games add the viewer's cards and their round badges.
    virtual QList<QRectF> tipKeepsClear();
    // The frames of those views that are drawn (neither hidden nor transparent), in the view's coordinates.
    QList<QRectF> shownFrames(const QList<kit::View*>& views) const;
    // Shows the tip at that place; dim: with the viewer's dimming layer under it. A tip the room's history
    // says was told in this phase already is not shown (and the view shows none).
    void showTip(const QString& tipName, const TipPlace& place);
    // Whether and how the tip is shown, by the room's history (Anew without one).
    GameTipHistory::Showing tipShowing(const QString& tipName);
    // The history's resume ended: the tip held meanwhile is shown.
    void finishResume();
    // Takes the tip away at once, without telling the history.
    void dropTip();
    // Takes shownAboveTop again from the tip's place, telling when it changed.
    void noteShownAbove();

    // Construction steps run by createWithFrame and create.
    virtual void initWithFrame();
    virtual void initWithFrameIsAnchor();

    // Adds a view above the game's own views at one of the levels above.
    void addSubviewAboveGame(kit::View* view, qreal level);
    // Adds a win pop-up at kResultLevel, its tip button sending the gift it shows chosen
    // (kSendGiftNotification; nothing when it shows none).
    void addWinResultView(GameWinResultView* popup);

    // Presents the recharge screen in a navigation controller over the key window's root screen.
    void presentChargeScene();

private:

    bool m_isAnchor = false;
    qint64 m_gameId = 0;
    bool m_isActive = false;
    bool m_bottomPinned = false;
    bool m_overlayPinned = false;
    bool m_tipAtDefault = false;
    bool m_tipShown = false;
    QString m_tipName;
    qreal m_shownAboveTop = 0;
    qint64 m_secondsLeft = 0;
    QPointer<kit::View> m_topView;
    QPointer<GameTipView> m_tipView;
    QPointer<kit::View> m_overlayView;
    QPointer<GameControlBar> m_gameControlBar;
    QPointer<GameBetBar> m_gameBetBar;
    QPointer<GameHistoryButton> m_btnHistory;
    QPointer<GameClearBetButton> m_btnClearBet;
    QPointer<GameTimer> m_gameTimer;
    QPointer<AlertContainerView> m_hud;
    QPointer<GameWinResultView> m_resultView;
    QPointer<GameTipHistory> m_tipHistory;
    std::function<qint64()> m_phaseSecondsLeft;
    // The tip asked for while the history's game resumes, shown when the resume ends.
    struct HeldTip {
        QString name;
        TipPlace place;
        bool atDefault = false;
    };
    bool m_holdingTips = false;
    std::optional<HeldTip> m_heldTip;
    // The tip being shown answers a tap.
    bool m_answering = false;
    // A win pop-up asked for while the view had no superview.
    struct HeldResult {
        QVariantList giftIds;
        qint64 winChips = 0;
        QString text;
    };
    std::optional<HeldResult> m_heldResult;
    QMetaObject::Connection m_stateConnection;
};
