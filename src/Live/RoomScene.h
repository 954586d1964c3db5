#pragma once
#include "App/AlertContainerView.h"
#include "App/KXView.h"
#include "Game/Framework/GameView.h"
#include "Live/LiveControlView.h"
#include "Live/LiveFinishView.h"
#include "Live/LiveGestureControlView.h"
#include "Live/LiveMenuView.h"
#include "Service/InputBar.h"
#include "kit/ActivityIndicator.h"
#include "kit/ImageView.h"
#include "Live/HaveShareViewController.h"
#include "Live/ShareView.h"
#include "App/Model/ZVLiveItem.h"
#include "Live/LiveMenuViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <optional>

class GameFactory;
class RoomInfoControl;
class ServicePublicMessageEntity;
class UserInfo;
class UserProfileManager;
class ZVLiveItem;
namespace kit {
class ActivityIndicator;
class Button;
class ImageView;
class Label;
class View;
}

// The live room, for the anchor and for a viewer alike: it asks the data centre at every step whether the
// user is the anchor. It holds no business logic of its own; it assembles the live video (LiveManager),
// the game (GameFactory), the chat and its input bar (ChatManager, InputBar), the top bar, the big-win
// banners, the paging between anchors and the menu, places them and reacts to the game-server link.
//
// The anchor publishes the session's push_url and starts his game ("startlive"); a viewer plays the item's
// rtmp_url behind its cover until the first picture, joins the anchor's game ("playgame"), chats, and pages
// to the previous or next live anchor of the same game by dragging sideways. Leaving: the game is quit
// ("endlive" or "quitgame") and cleaned, the room dismissed, the stream shut down and the room's closures
// dropped. Every closure the room hands out reaches it through a guard, so none can reach a freed room.
//
// The user card opens from the room (its own manager, closed when the live ends). The share button opens the
// share sheet, and a screenshot taken in the room offers to share it (HaveShareViewController). The gift
// picker and gift manager are reached through the hook section below.
class RoomScene : public HaveShareViewController, public LiveMenuViewDelegate {
    Q_OBJECT
public:
    static inline const QString kExitAlertTitle = QStringLiteral("提示");
    static inline const QString kExitAlertMessage = QStringLiteral("确定关闭直播");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kConfirm = QStringLiteral("确定");
    static inline const QString kBanAlertTitle = QStringLiteral("温馨提示");
    static inline const QString kPlayGameRefusedText = QStringLiteral("进入游戏失败, 请稍后重试");
    static constexpr qreal kInputBarHeight = 44;
    static constexpr qreal kChatHeight = 120;
    static constexpr qreal kChatTrailingInset = 40;
    // The chat's lines keep the top bar's margin from the screen's edge.
    static constexpr qreal kChatLeadingInset = 10;
    static constexpr qreal kChatBelowBanners = 4;
    // The chat's last line ends this far above a game tip risen over the band above the game area.
    static constexpr qreal kChatAboveGameTip = 4;
    static constexpr qreal kBannersBelowTopBar = 4;
    static constexpr qreal kBigWinBelowBanners = 4;
    static constexpr qreal kBannersBelowGame = 4;
    static constexpr double kSwapSeconds = 0.25;
    static constexpr double kKeyboardSeconds = 0.25;
    static constexpr qreal kWaitingBelow = 20;
    static constexpr qreal kHelpHeight = 300;
    static constexpr qreal kHelpBelow = 150;
    static constexpr qreal kRetryNoticeHeight = 26;
    static constexpr qreal kRetryNoticePadding = 14;
    static constexpr qreal kRetryNoticeBelowBar = 8;

    // A new room for the live item (none for the anchor's own room), the game id and the game's live rooms
    // for paging (copied; the room keeps its own records).
    static RoomScene* scene(const ZVLiveItem* item, qint64 gameId, const QList<ZVLiveItem*>& allAnchors = {});

    explicit RoomScene(QObject* parent = nullptr);
    ~RoomScene() override;

    // Where a room of that size shows its announcements while no keyboard is up. The gift banners keep
    // their band (the first at kSlotTop, each next kSlotStep lower) where it ends above the chat; on a short
    // screen, where it would not, they move up under the top bar, one close below the other, and the chat,
    // shorter there, begins below them. The chat rests on the input bar (the anchor's on where it would be),
    // 10 points in from the leading edge and 40 from the trailing one. The big wins cross right below the
    // gift banners. Where the chat keeps its whole height so, the banners begin below `gameClearBelow`, the
    // bottom edge of what the room's game shows over the picture in their way (GameView::bannersClearBelow).
    // The game learns where the band lies (GameView::setBannersBand), so what it shows over the picture keeps
    // out of it where the band could not move below it. While the game shows a tip over the band above its
    // area, the chat ends above the tip: it moves up into the room the banners leave it (below chatCeiling)
    // and is shorter where that is not enough.
    struct AnnouncementLayout {
        qreal bannersTop = 0;
        qreal bannersStep = 0;
        qreal bannersBottom = 0;
        qreal bigWinTop = 0;
        qreal chatCeiling = 0;
        QRectF chat;
    };
    static AnnouncementLayout announcementLayout(const QSizeF& room, qreal gameClearBelow = 0);

    quint64 currentGameId() const { return m_currentGameId; }
    ZVLiveItem* anchorItem() const { return m_anchorItem; }
    const QList<ZVLiveItem*>& allAnchorItems() const { return m_allAnchorItems; }
    KXView* containerView() const { return m_containerView; }
    LiveControlView* contentView() const { return m_contentView; }
    GameFactory* gameFactory() const { return m_gameFactory; }
    GameView* gameView() const { return m_gameView; }
    RoomInfoControl* roomInfoControl() const { return m_roomInfoControl; }
    // The viewer's input bar, made on first use; nullptr for the anchor.
    InputBar* inputBar();
    kit::ImageView* loading() const { return m_loading; }
    kit::View* giftListView() const { return m_giftListView; }
    LiveGestureControlView* gestureControlView() const { return m_gestureControlView; }
    kit::ActivityIndicator* loadingActivityIndicatorView() const { return m_loadingActivityIndicatorView; }
    LiveMenuView* liveMenuView() const { return m_liveMenuView; }
    // The finish view, made on first use.
    LiveFinishView* finishView();
    bool hasFinishView() const { return !m_finishView.isNull(); }
    // The finish view is up: the live is over for this room.
    bool liveIsOver() const;
    QString shareImageString() const { return imageURLStr; }

    // ---- set-up (each once, from viewDidLoad; the loading cover, top bar and game again on paging) ----
    void setupVedio();
    void addLoading();
    void setupRoomInfo();
    void setupRoomInfo(UserInfo* userInfo, qint64 viewCount);
    void setupGame(quint64 gameId, ZVLiveItem* anchorInfo);
    void setupGiftView();
    void setupInputView();
    void setupChatView();
    void setupRoomNotification();
    void setupGestureView();
    void allowScreenshot();

    // ---- loading ----
    void hideLoading();
    void showLoadingActivity();
    void hideLoadingActivity();
    // The anchor's stream keeps failing and is tried again: a notice under the top bar until it is back.
    void showNetworkRetry(bool retrying);
    kit::Label* retryNotice() const { return m_retryNotice; }

    // ---- game ----
    void quitGame();
    void cleanGame();

    // ---- layout ----
    void setupPosition();
    void changeGameViewFrame(bool gameToFront);
    void bringGameViewToFront(bool toFront, bool animate);
    void moveInputBar(const QVariantMap& keyboardInfo, bool hidden);
    void handleKeyboardObserver();

    // ---- the room's answers to its parts ----
    void roomScenePlayGameCompletion(quint64 gameId, GameView* gameView);
    void roomSceneGameOver(quint64 liveDuration, const QString& banReason);
    void roomSceneGameRemoteError();
    void roomSceneUserCountChange(int count);
    void roomScenePublicMessage(const ServicePublicMessageEntity& entity);
    void roomSceneJoinRoom(const QString& error, const QString& roomName);
    void roomSceneLiveBlock(bool isLive);
    // The server refused a viewer's "playgame": the finish view for a live it does not have, else its reason.
    void roomScenePlayGameRefused(int code, const QString& message);
    void roomSceneInputBarAction(kit::Button* button);
    void roomSceneAnchorMove(ZVLiveItem* item);

    // ---- menu and leaving ----
    void touchCloseButton();
    void shareAction();
    void showLiveMenuView();
    // Takes an open menu away; the close button stands again as it does with the menu shut.
    void hideLiveMenuView();
    void showHelpView();
    void clickLiveMenuTableViewWithIndex(int index, bool openMusic) override;
    void _showFinishView();
    void dismissScene();

    // ---- hooks for the parts that come with their own issues ----
    // The user card of a user id (the chat's name taps, the top bar's avatar, the game's ranking list).
    void showUserInfoViewWithID(const QString& userId);
    // The share sheet of the top bar's share button: a platform shares the room's image with the configured
    // texts, the sheet's backdrop and cancel slide it away.
    void showShareView();
    ShareView* myShareView() const { return shareView; }
    // The balance the gift picker would show.
    qint64 userGold() const { return m_userGold; }

Q_SIGNALS:
    // The user card was asked for: the user id, and the live item when the id is the anchor's.
    void userCardRequested(const QString& userId, ZVLiveItem* item);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    bool isHost() const;
    QRectF screenBounds();
    void installChatNameTaps();
    void layoutChatView();
    // The top edge, in the container's coordinates, of the tip the game in front shows over the room above its
    // area; nothing while there is none.
    std::optional<qreal> gameTipAboveTop() const;
    void resignInputBar();
    // Gift manager hooks: the manager takes the room's view and the height of the controls under the chat;
    // paging resets its combo counts; leaving lets it go.
    void giftManagerAttach(kit::View* view, qreal userControlPanelHeight);
    void giftManagerResetCount();
    void giftManagerReset();
    // The gift picker's balance label.
    void refreshUserGold(qint64 gold);

    quint64 m_currentGameId = 0;
    QPointer<ZVLiveItem> m_anchorItem;
    QList<ZVLiveItem*> m_allAnchorItems;
    QPointer<KXView> m_containerView;
    QPointer<LiveControlView> m_contentView;
    GameFactory* m_gameFactory = nullptr;
    QPointer<GameView> m_gameView;
    // The game area shows the game (not the gift picker, nor nothing).
    bool m_gameInFront = false;
    RoomInfoControl* m_roomInfoControl = nullptr;
    QPointer<InputBar> m_inputBar;
    QPointer<kit::ImageView> m_loading;
    QPointer<kit::View> m_giftListView;
    QPointer<LiveGestureControlView> m_gestureControlView;
    QPointer<LiveFinishView> m_finishView;
    QPointer<kit::ActivityIndicator> m_loadingActivityIndicatorView;
    QPointer<kit::Label> m_retryNotice;
    QPointer<LiveMenuView> m_liveMenuView;
    QPointer<AlertContainerView> m_helpContainer;
    QPointer<UserProfileManager> m_userProfileManager;
    qint64 m_userGold = 0;
};
