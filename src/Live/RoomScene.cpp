/*
 * Runs a live room for either the anchor (the host, who publishes) or a viewer (who plays).
 * viewDidLoad builds it in a fixed order: container, stream, loading cover, big-win holder, top
 * bar, game, gifts, input bar, chat, server notifications, paging gestures and screenshot sharing.
 * Later steps use the container and m_roomInfoControl without checking them. For a viewer, the
 * game view and the gift picker share the area at the bottom of the screen: one stands in front
 * while the other waits below the screen. layoutChatView places the banner band, the big-win line
 * and the chat again after each change to the game, the keyboard or that swap. _showFinishView
 * ends a live on screen, and dismissScene leaves the room and stops the stream. Each callback into
 * the room holds a QPointer and does nothing once the room is gone.
 */
#include "Live/RoomScene.h"
#include "Live/ZVGiftListView.h"
#include "Live/ZVGiftManager.h"
#include "Live/ZVGiftShowView.h"

#include "App/AlertContainerView.h"
#include "App/DataCenter.h"
#include "App/KXView.h"
#include "App/Model/ZVLiveItem.h"
#include "App/ViewAnimator.h"
#include "Game/Framework/FlopCardHelpView.h"
#include "Game/Framework/GameFactory.h"
#include "Game/Framework/GameView.h"
#include "Live/LiveControlView.h"
#include "Live/LiveFinishView.h"
#include "Live/LiveGestureControlView.h"
#include "Live/LiveMenuView.h"
#include "Live/Model/Live7NCaptureControl.h"
#include "Live/Model/LiveManager.h"
#include "Live/RoomInfoControl.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Service/ChatManager.h"
#include "Service/ChatMessage.h"
#include "Service/ChatShowView.h"
#include "Service/GameCommand.h"
#include "Service/InputBar.h"
#include "Service/LogUtil.h"
#include "Live/UserProfileManager.h"
#include "Service/ServiceClient.h"
#include "Service/ServiceClientManager.h"
#include "Utils/KXExtent.h"
#include "Utils/RPSoundPlayer.h"
#include "Utils/Tools.h"
#include "kit/ActivityIndicator.h"
#include "kit/Application.h"
#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageView.h"
#include "kit/KeyPathObserver.h"
#include "kit/Label.h"
#include "kit/Keyboard.h"
#include "kit/ModelMapping.h"
#include "kit/NotificationCenter.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace RoomSceneDetail {

// A copy of a live record that the room owns.
ZVLiveItem* copyItem(const ZVLiveItem* item, QObject* owner)
{
    // A null item gives null, and scene() leaves such anchors out of the list.
    if (!item)
        return nullptr;
    // The copy is built from the item's JSON as a new record with owner as its parent, so the
    // room's records live as long as the room.
    return kit::ModelMapping::create<ZVLiveItem>(kit::ModelMapping::toJsonObject(item), owner);
}

LoginModel* session()
{
    return DataCenter::sharedInstance()->loginModel();
}

UserInfo* sessionUser()
{
    LoginModel* login = session();
    return login ? login->userInfo() : nullptr;
}

} // namespace RoomSceneDetail

RoomScene* RoomScene::scene(const ZVLiveItem* item, qint64 gameId, const QList<ZVLiveItem*>& allAnchors)
{
    // m_anchorItem is null when item is; the code that reads it checks for that.
    auto* room = new RoomScene;
    room->m_anchorItem = RoomSceneDetail::copyItem(item, room);
    room->m_currentGameId = quint64(gameId);
    for (const ZVLiveItem* anchor : allAnchors)
        if (ZVLiveItem* copy = RoomSceneDetail::copyItem(anchor, room))
            room->m_allAnchorItems.append(copy);
    return room;
}

RoomScene::RoomScene(QObject* parent) : HaveShareViewController(parent) {}

// The finish view and the menu are made without a parent and only go on screen later; while they
// are off the screen, nothing else deletes them.
RoomScene::~RoomScene()
{
    // Views the room made that are off the screen now are still its own.
    for (kit::View* view : {static_cast<kit::View*>(m_finishView.data()), static_cast<kit::View*>(m_liveMenuView.data())})
        if (view && !view->superview())
            delete view;
    // The input bar is made lazily and is not put on screen for a host, so it follows the same
    // rule.
    if (m_inputBar && !m_inputBar->superview())
        delete m_inputBar.data();
}

bool RoomScene::isHost() const
{
    // The role comes from DataCenter, not from the live record, so both the host and the viewer
    // branches below follow the logged-in session.
    return DataCenter::sharedInstance()->isHost();
}

QRectF RoomScene::screenBounds()
{
    return view()->bounds();
}

// ---- set-up ----------------------------------------------------------------------------------------------

void RoomScene::viewDidLoad()
{
    HaveShareViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::black);
    // Only the host's container is put on the root view here; a viewer's container is given to the
    // gesture view with setMainView in setupGestureView.
    m_containerView = KXView::create<KXView>(screenBounds());
    if (isHost())
        view()->addSubview(m_containerView);
    // setupVedio needs the container, because startToPlay adds the stream view to it.
    setupVedio();
    addLoading();
    // The big-win holder must exist before the game is set up: setupPosition and layoutChatView,
    // which the game's completion reaches, use it.
    m_roomInfoControl = RoomInfoControl::control(this);
    m_roomInfoControl->view()->setFrame(screenBounds());
    m_containerView->addSubview(m_roomInfoControl->view());
    setupRoomInfo();
    setupGame(m_currentGameId, m_anchorItem);
    setupGiftView();
    setupInputView();
    setupChatView();
    setupRoomNotification();
    setupGestureView();
    allowScreenshot();
}

void RoomScene::setupVedio()
{
    using namespace RoomSceneDetail;
    LiveManager* manager = LiveManager::manager();
    if (isHost()) {
        LoginModel* login = session();
        // The host publishes with the session's push_url and the viewer plays the anchor's
        // rtmp_url; a missing source gives an empty url, which still makes a control.
        manager->updateURL(login ? login->push_url : QString(), true);
    } else {
        manager->updateURL(m_anchorItem ? m_anchorItem->rtmp_url : QString(), false);
    }
    const QPointer<RoomScene> self(this);
    // The stream view goes to the back of the container so every control of the room lies over it;
    // its arrival also removes the cover and the spinner.
    manager->startToPlay = [self](kit::View* stream) {
        if (!self || !stream || !self->m_containerView)
            return;
        stream->setFrame(self->screenBounds());
        self->m_containerView->addSubview(stream);
        self->m_containerView->sendSubviewToBack(stream);
        self->hideLoading();
    };
    manager->startToBuffering = [self] {
        if (self)
            self->showLoadingActivity();
    };
    manager->finishBuffering = [self] {
        if (self)
            self->hideLoadingActivity();
    };
    manager->networkRetrying = [self](bool retrying) {
        if (self)
            self->showNetworkRetry(retrying);
    };
}

void RoomScene::showNetworkRetry(bool retrying)
{
    // The false report removes the notice; the QPointer is then clear, so a later outage builds a
    // new notice.
    if (!retrying) {
        if (m_retryNotice)
            m_retryNotice->removeFromSuperviewAndDelete();
        return;
    }
    // A notice that is already shown is kept as it is for the rest of the outage.
    if (m_retryNotice || !m_containerView)
        return;
    // One notice for the whole outage, under the top bar: it takes no touches and covers no control, so the
    // close button ends the live at once.
    m_retryNotice = new kit::Label(QRectF());
    m_retryNotice->setText(Live7NCaptureControl::kRetryBanner);
    m_retryNotice->setFont(kit::Font::systemFont(13));
    m_retryNotice->setTextColor(Qt::white);
    m_retryNotice->setTextAlignment(kit::TextAlignment::Center);
    m_retryNotice->setBackgroundColor(QColor(0, 0, 0, 150));
    m_retryNotice->setUserInteractionEnabled(false);
    const QSizeF text = m_retryNotice->sizeThatFits(QSizeF());
    // The pill is as wide as its text plus the padding on both sides and has a fixed height; a
    // corner radius of half that height rounds its ends fully.
    const QSizeF size(text.width() + 2 * kRetryNoticePadding, kRetryNoticeHeight);
    m_retryNotice->setCornerRadius(size.height() / 2);
    m_retryNotice->setFrame(QRectF(QPointF((screenBounds().width() - size.width()) / 2,
                                           LiveControlView::kBarTop + LiveControlView::kBarHeight + kRetryNoticeBelowBar),
                                   size));
    m_containerView->addSubview(m_retryNotice);
}

void RoomScene::addLoading()
{
    // The host sees their own camera, so no cover is shown.
    if (isHost())
        return;
    // Paging to another anchor replaces the previous cover instead of stacking covers.
    if (m_loading)
        m_loading->removeFromSuperviewAndDelete();
    m_loading = new kit::ImageView(screenBounds());
    m_loading->setContentMode(kit::ContentMode::ScaleAspectFill);
    m_loading->setClipsToBounds(true);
    KXExtent::showWebImageWithURL(m_loading, m_anchorItem ? m_anchorItem->live_cover : QString());
    m_containerView->addSubview(m_loading);
    // The spinner turns over the cover until the stream reports play or the end of buffering.
    showLoadingActivity();
}

void RoomScene::hideLoading()
{
    if (m_loading)
        m_loading->removeFromSuperviewAndDelete();
    hideLoadingActivity();
}

void RoomScene::showLoadingActivity()
{
    // The spinner is made on first use and centred; hideLoadingActivity deletes it, so the next
    // show makes a new one.
    if (!m_loadingActivityIndicatorView) {
        m_loadingActivityIndicatorView = new kit::ActivityIndicator(kit::ActivityIndicator::Style::WhiteLarge);
        m_containerView->addSubview(m_loadingActivityIndicatorView);
        m_loadingActivityIndicatorView->setCenter(screenBounds().center());
    }
    m_loadingActivityIndicatorView->startAnimating();
}

void RoomScene::hideLoadingActivity()
{
    if (!m_loadingActivityIndicatorView)
        return;
    m_loadingActivityIndicatorView->stopAnimating();
    m_loadingActivityIndicatorView->removeFromSuperviewAndDelete();
}

void RoomScene::setupRoomInfo()
{
    using namespace RoomSceneDetail;
    // The host's top bar shows their own user with a count of 0; a viewer's shows the anchor and
    // the live's view count.
    if (isHost())
        setupRoomInfo(sessionUser(), 0);
    else
        setupRoomInfo(m_anchorItem ? m_anchorItem->live_member_info : nullptr,
                      m_anchorItem ? m_anchorItem->live_view_count : 0);
}

void RoomScene::setupRoomInfo(UserInfo* userInfo, qint64 viewCount)
{
    const QPointer<RoomScene> self(this);
    // The bar and its three closures are made once; paging only updates the user shown in it.
    if (!m_contentView) {
        m_contentView = new LiveControlView(screenBounds());
        m_contentView->setBackgroundColor(Qt::transparent);
        m_contentView->touchCloseButton = [self](LiveControlView*) {
            if (self)
                self->touchCloseButton();
        };
        m_contentView->tapBackgroundBlock = [self](LiveControlView*) {
            if (self)
                self->resignInputBar();
        };
        m_contentView->shareAction = [self](LiveControlView*) {
            if (self)
                self->shareAction();
        };
        m_containerView->addSubview(m_contentView);
    }
    // The tap holds a QPointer to the user record, so a record that was freed makes the tap do
    // nothing.
    const QPointer<UserInfo> user(userInfo);
    m_contentView->showUserInfo = [self, user](LiveControlView*) {
        if (self && user)
            self->showUserInfoViewWithID(user->member_id());
    };
    BasicInfo* face = userInfo ? userInfo->basic_info() : nullptr;
    m_contentView->userView()->setImageURL(face ? face->avstar_small() : QString());
    m_contentView->setUserName(face ? face->nickname() : QString());
    m_contentView->setPeopleCount(viewCount);
}

void RoomScene::setupGame(quint64 gameId, ZVLiveItem* anchorInfo)
{
    // The factory is made once, parented to the room, and reused with a new game id and anchor on
    // each paging.
    if (!m_gameFactory)
        m_gameFactory = new GameFactory(this);
    m_gameFactory->setGameId(gameId);
    m_gameFactory->setAnchorInfo(anchorInfo);
    m_gameFactory->setIsAnchor(isHost());
    const QPointer<RoomScene> self(this);
    m_gameFactory->PlayGameCompletion = [self](quint64 id, GameView* gameView) {
        if (self)
            self->roomScenePlayGameCompletion(id, gameView);
    };
    m_gameFactory->GameOver = [self](quint64 duration, const QString& reason) {
        if (self)
            self->roomSceneGameOver(duration, reason);
    };
    m_gameFactory->GameRemoteError = [self] {
        if (self)
            self->roomSceneGameRemoteError();
    };
    m_gameFactory->start();
}

void RoomScene::setupGiftView()
{
    // Only a viewer gets the gift picker. It starts below the screen in the waiting place, and its
    // gold display follows the session user's member_gold.
    if (!isHost()) {
        ZVGiftManager::manager()->setView(m_containerView);
        m_giftListView = ZVGiftManager::manager()->giftListView();
        m_giftListView->setFrame(QRectF(0, screenBounds().height() + kWaitingBelow, screenBounds().width(),
                                        Tools::getGameAreaHeight(screenBounds().width())));
        m_giftListView->setAlpha(1);
        m_containerView->addSubview(m_giftListView);
        const QPointer<RoomScene> self(this);
        kit::observeKeyPath(DataCenter::sharedInstance(), QStringLiteral("loginModel.userInfo.member_gold"), this,
                            [self](const QVariant& gold) {
                                if (self)
                                    self->refreshUserGold(kit::ModelMapping::leadingInteger(gold.toString()));
                            });
    }
    // The gift manager keeps its banners above the input bar and the game area for a viewer, and
    // above the game area alone for the host.
    const qreal barHeight = isHost() ? 0 : kInputBarHeight;
    giftManagerAttach(m_containerView, barHeight + Tools::getGameAreaHeight(screenBounds().width()));
}

InputBar* RoomScene::inputBar()
{
    // The host has no input bar; every caller checks for null.
    if (isHost())
        return nullptr;
    if (!m_inputBar) {
        const QPointer<RoomScene> self(this);
        // The bar is made on first use at the full screen width; its position is set later by
        // setupPosition and moveInputBar.
        m_inputBar = InputBar::barWithFrame(QRectF(0, 0, screenBounds().width(), kInputBarHeight),
                                            [self](kit::Button* button) {
                                                if (self)
                                                    self->roomSceneInputBarAction(button);
                                            });
    }
    return m_inputBar;
}

void RoomScene::setupInputView()
{
    if (isHost())
        return;
    // This call creates the bar, so keyboard moves have a bar to move.
    m_containerView->addSubview(inputBar());
    handleKeyboardObserver();
}

void RoomScene::handleKeyboardObserver()
{
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    const QPointer<RoomScene> self(this);
    // The will-show and will-change-frame notifications share one handler; will-hide returns the
    // bar to its resting place.
    auto shown = [self](const kit::Notification& n) {
        if (self)
            self->moveInputBar(n.userInfo, false);
    };
    center.addObserver(this, kit::Keyboard::kWillShowNotification, shown);
    center.addObserver(this, kit::Keyboard::kWillChangeFrameNotification, shown);
    center.addObserver(this, kit::Keyboard::kWillHideNotification, [self](const kit::Notification& n) {
        if (self)
            self->moveInputBar(n.userInfo, true);
    });
}

void RoomScene::moveInputBar(const QVariantMap& keyboardInfo, bool hidden)
{
    if (keyboardInfo.isEmpty() || !m_inputBar)
        return;
    // The bar rests on the game area and rises onto a keyboard that would cover it; a keyboard lower than
    // the game area leaves it where it rests.
    const qreal v = screenBounds().height();
    const qreal resting = v - Tools::getGameAreaHeight(screenBounds().width());
    const qreal bottom = hidden ? resting
                                : qMin(resting, v - keyboardInfo.value(kit::Keyboard::kFrameEndKey).toRectF().height());
    const QPointer<RoomScene> self(this);
    kit::View::animate(kKeyboardSeconds, [self, bottom] {
        if (!self || !self->m_inputBar)
            return;
        self->m_inputBar->setOrigin(QPointF(self->m_inputBar->frame().x(), bottom - self->m_inputBar->height()));
        // The chat is laid out again in the same animation because its bottom follows the bar.
        self->layoutChatView();
    });
}

void RoomScene::setupChatView()
{
    ChatManager* chat = ChatManager::manager();
    // Earlier messages are dropped before the chat view is put into this room.
    chat->reset();
    m_containerView->addSubview(chat->chatView());
    layoutChatView();
    installChatNameTaps();
}

RoomScene::AnnouncementLayout RoomScene::announcementLayout(const QSizeF& room, qreal gameClearBelow)
{
    AnnouncementLayout layout;
    // restingBottom is the top of the input bar at rest, right above the game area.
    const qreal restingBottom = room.height() - (Tools::getGameAreaHeight(room.width()) + kInputBarHeight);
    const auto chatWhole = [&](qreal bannersTop) {
        // The chat fits whole when a band starting at bannersTop, plus the gap, leaves kChatHeight
        // above restingBottom.
        return bannersTop + ZVGiftManager::kSlotsHeight + kChatBelowBanners <= restingBottom - kChatHeight;
    };
    // The band moves below what the game shows in its way only where the chat keeps its whole height there: a
    // chat cut short for good costs more than a banner passing over the game's figures for a moment.
    const qreal belowGame = gameClearBelow > 0 ? gameClearBelow + kBannersBelowGame : 0;
    const bool usualBand = chatWhole(ZVGiftManager::kSlotTop);
    // Example: with no game in the way, gameClearBelow is 0, belowGame is 0 and the top is
    // kSlotTop; with a game reaching lower, the band moves below it only when the chat still fits
    // there.
    const qreal usualTop = chatWhole(belowGame) ? qMax(ZVGiftManager::kSlotTop, belowGame) : ZVGiftManager::kSlotTop;
    layout.bannersTop = usualBand ? usualTop
                                  : LiveControlView::kBarTop + LiveControlView::kBarHeight + kBannersBelowTopBar;
    layout.bannersStep = usualBand ? ZVGiftManager::kSlotStep : ZVGiftManager::kSlotHeight + kBannersBelowTopBar;
    // The band ends at the bottom of its last slot: top + step x (count - 1) + slot height.
    const qreal bandBottom =
        layout.bannersTop + layout.bannersStep * (ZVGiftManager::kSlotCount - 1) + ZVGiftManager::kSlotHeight;
    layout.bannersBottom = bandBottom;
    layout.bigWinTop = bandBottom + kBigWinBelowBanners;
    layout.chatCeiling = bandBottom + kChatBelowBanners;
    // The chat is as high as the room left between the band and restingBottom allows, clamped to
    // 0..kChatHeight, and it ends at restingBottom.
    const qreal chatHeight = qBound<qreal>(0, restingBottom - (bandBottom + kChatBelowBanners), kChatHeight);
    layout.chat = QRectF(kChatLeadingInset, restingBottom - chatHeight,
                         room.width() - kChatLeadingInset - kChatTrailingInset, chatHeight);
    return layout;
}

void RoomScene::layoutChatView()
{
    ChatShowView* chatView = ChatManager::manager()->chatShowView();
    // The chat view is shared through ChatManager; it is laid out only while it sits in this
    // room's container.
    if (!chatView || !m_containerView || !chatView->isDescendantOfView(m_containerView))
        return;
    const AnnouncementLayout layout =
        announcementLayout(m_containerView->bounds().size(), m_gameView ? m_gameView->bannersClearBelow() : 0);
    ZVGiftManager* gifts = ZVGiftManager::manager();
    gifts->placeSlots(layout.bannersTop, layout.bannersStep);
    if (m_gameView) {
        // The band as a shown banner covers it: from the left edge to the end of its pill (the count within).
        qreal reach = 0;
        for (ZVGiftShowView* slot : gifts->giftShowViews())
            reach = qMax(reach, ZVGiftShowView::kShownX
                                    + qMax(slot->container()->frame().right(), slot->lblCount()->frame().right()));
        m_gameView->setBannersBand(QRectF(0, layout.bannersTop, reach, layout.bannersBottom - layout.bannersTop));
    }
    if (m_roomInfoControl)
        m_roomInfoControl->bannerTop = layout.bigWinTop;
    // A viewer's chat rises with his input bar onto a keyboard.
    QRectF chat = layout.chat;
    if (!isHost())
        chat.moveBottom(inputBar()->frame().top());
    // A tip of the game over the band above its area: the chat's last line ends above it.
    if (const std::optional<qreal> tipTop = gameTipAboveTop(); tipTop && *tipTop - kChatAboveGameTip < chat.bottom()) {
        const qreal bottom = *tipTop - kChatAboveGameTip;
        const qreal top = qMin(bottom, qMax(layout.chatCeiling, bottom - chat.height()));
        chat = QRectF(chat.left(), top, chat.width(), bottom - top);
    }
    chatView->setFrame(chat);
}

std::optional<qreal> RoomScene::gameTipAboveTop() const
{
    // A tip counts only for a game in the container and in front whose content reaches above its
    // frame, which shows as a negative shownAboveTop.
    if (!m_gameView || !m_gameInFront || m_gameView->superview() != m_containerView || m_gameView->shownAboveTop() >= 0)
        return std::nullopt;
    return m_gameView->frame().top() + m_gameView->shownAboveTop();
}

void RoomScene::installChatNameTaps()
{
    const QPointer<RoomScene> self(this);
    // The chat's reset drops this closure, so it is installed again after each reset.
    ChatManager::manager()->didTapUserNameBlock = [self](ChatMessage* message) {
        if (self && message)
            self->showUserInfoViewWithID(message->chat_id);
    };
}

void RoomScene::setupRoomNotification()
{
    const QPointer<RoomScene> self(this);
    ServiceClient* client = ServiceClient::sharedInstance();
    // These closures take the place of any that were on the shared client before.
    client->userCountChange = [self](int count) {
        if (self)
            self->roomSceneUserCountChange(count);
    };
    client->publicMessageCompletion = [self](const ServicePublicMessageEntity& entity) {
        if (self)
            self->roomScenePublicMessage(entity);
    };
    client->joinRoomCompletion = [self](const QString& error, const QString& roomName) {
        if (self)
            self->roomSceneJoinRoom(error, roomName);
    };
    client->liveBlock = [self](bool isLive) {
        if (self)
            self->roomSceneLiveBlock(isLive);
    };

    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("GameRankViewShowUserInfoView"), [self](const kit::Notification& n) {
        if (self)
            self->showUserInfoViewWithID(n.object.toString());
    });
    if (!isHost()) {
        center.addObserver(this, ServiceErrorOrSuccessResponseNotification, [self](const kit::Notification& n) {
            // Only a refusal of "playgame" that carries a code reaches the room.
            if (self && n.userInfo.value(ServiceErrorOrSuccessResponseCommandKey).toString() == QLatin1String("playgame")
                && n.userInfo.contains(ServiceErrorOrSuccessResponseCodeKey))
                self->roomScenePlayGameRefused(n.userInfo.value(ServiceErrorOrSuccessResponseCodeKey).toInt(),
                                               n.userInfo.value(ServiceErrorOrSuccessResponseMessageKey).toString());
        });
        center.addObserver(this, LogUtil::serviceNotificationNameForCommand(QStringLiteral("banuser")),
                           [self](const kit::Notification& n) {
                               if (!self)
                                   return;
                               const QVariantMap object = n.object.toMap();
                               LoginModel* login = RoomSceneDetail::session();
                               // A ban applies only when its user_id is the logged-in user's ID;
                               // relieve true enables the text field again.
                               if (!login || object.value(QStringLiteral("user_id")).toString() != login->ID)
                                   return;
                               if (InputBar* bar = self->inputBar())
                                   bar->enableTxtField(object.value(QStringLiteral("relieve")).toBool());
                           });
    }
    // The chat's ban flag turns the viewer's text field on or off; a host has no bar, so nothing
    // happens.
    ChatManager::manager()->isBaned.observe(this, [self](const bool& banned) {
        if (!self)
            return;
        if (InputBar* bar = self->inputBar())
            bar->enableTxtField(!banned);
    });
}

void RoomScene::setupGestureView()
{
    if (isHost())
        return;
    // Only a viewer can page between anchors; the gesture view gets the room-owned copies of the
    // anchor list.
    m_gestureControlView = KXView::create<LiveGestureControlView>(screenBounds());
    m_gestureControlView->anchors = m_allAnchorItems;
    if (m_anchorItem && m_anchorItem->live_member_info)
        m_gestureControlView->currentAnchorId =
            kit::ModelMapping::leadingInteger(m_anchorItem->live_member_info->member_id());
    m_gestureControlView->setMainView(m_containerView);
    m_gestureControlView->gameId = m_currentGameId;
    view()->addSubview(m_gestureControlView);
    m_gestureControlView->setup();
    const QPointer<RoomScene> self(this);
    m_gestureControlView->MoveCompletion = [self](ZVLiveItem* item) {
        if (self)
            self->roomSceneAnchorMove(item);
    };
}

void RoomScene::allowScreenshot()
{
    using namespace RoomSceneDetail;
    UserInfo* user = isHost() ? sessionUser() : (m_anchorItem ? m_anchorItem->live_member_info : nullptr);
    BasicInfo* face = user ? user->basic_info() : nullptr;
    // The shared picture comes from the resource host or the web only, as every other picture.
    const QString image = KXExtent::resourceURL(face ? face->avstar() : QString()).toString();
    // The host shares no live id; the image is the user's avatar resolved through the resource
    // URL, and an empty string when there is no face.
    setEnableScreenshot(true, isHost() || !m_anchorItem ? QString() : m_anchorItem->live_id, image);
}

// ---- game ----------------------------------------------------------------------------------------------

void RoomScene::roomScenePlayGameCompletion(quint64 gameId, GameView* gameView)
{
    // A game rebuilt while the room shows the game (the server's state again after the link came back) takes
    // the place of the one before at once; a game that comes to the area rises into it from below the screen.
    const bool inPlace = m_gameInFront && !isHost();
    // The old game's shownAboveChanged connection goes with it, so only the new game moves the
    // chat.
    if (m_gameView) {
        disconnect(m_gameView, nullptr, this, nullptr);
        m_gameView->removeFromSuperview();
        m_gameView = nullptr;
    }
    // The front flag is cleared here, after inPlace was read from it; setupPosition sets it again
    // through bringGameViewToFront.
    m_gameInFront = false;
    m_currentGameId = gameId;
    if (m_gestureControlView)
        m_gestureControlView->gameId = gameId;
    // An unsupported game id or a missing view leaves the room with no game view, the old one
    // having been removed above.
    if (isSupportedGameId(qint64(gameId)) && gameView) {
        m_gameView = gameView;
        const QRectF bounds = screenBounds();
        const qreal h = Tools::getGameAreaHeight(bounds.width());
        // A game that replaces one in front goes straight to the area; otherwise it starts at the
        // bottom edge of the screen and the animation in setupPosition raises it.
        if (inPlace)
            m_gameView->setFrame(QRectF(0, bounds.height() - h, bounds.width(), h));
        else
            m_gameView->setOrigin(QPointF(m_gameView->frame().x(), bounds.height()));
        connect(m_gameView, &GameView::shownAboveChanged, this, [this] { layoutChatView(); });
        m_containerView->addSubview(m_gameView);
        // For a viewer, setupPosition animates the swap to the game when the id is supported.
        setupPosition();
    }
}

void RoomScene::quitGame()
{
    if (m_gameFactory)
        m_gameFactory->quit();
}

void RoomScene::cleanGame()
{
    // Sounds stop and the id becomes 0 even when there is no factory; the game view is let go only
    // through the factory branch.
    RPSoundPlayer::stopAll();
    m_currentGameId = 0;
    if (m_gameFactory) {
        m_gameFactory->cleanGame();
        if (m_gameView)
            m_gameView->removeFromSuperview();
        m_gameView = nullptr;
        m_gameInFront = false;
    }
}

// ---- layout --------------------------------------------------------------------------------------------

void RoomScene::setupPosition()
{
    const QRectF bounds = screenBounds();
    const qreal gameHeight = Tools::getGameAreaHeight(bounds.width());
    // The holder is used without a check, so this must run after viewDidLoad made it.
    m_roomInfoControl->view()->setFrame(bounds);
    if (isHost()) {
        // The host's game sits on the bottom edge of the screen, with no picker to swap with.
        if (m_gameView)
            m_gameView->setOrigin(QPointF(m_gameView->frame().x(), bounds.height() - m_gameView->height()));
    } else {
        // A viewer's game comes to the front when its id is supported; otherwise the picker does.
        bringGameViewToFront(isSupportedGameId(qint64(m_currentGameId)), true);
        if (InputBar* bar = inputBar())
            bar->setOrigin(QPointF(bar->frame().x(), bounds.height() - gameHeight - bar->height()));
        // The picker and then the bar are raised before layoutChatView, and the game is raised
        // last, above both.
        if (m_giftListView)
            m_containerView->bringSubviewToFront(m_giftListView);
        if (m_inputBar)
            m_containerView->bringSubviewToFront(m_inputBar);
    }
    layoutChatView();
    if (m_gameView)
        m_containerView->bringSubviewToFront(m_gameView);
    // The stream view is fitted to the bounds again, because bounds can change between
    // appearances.
    if (kit::View* stream = LiveManager::manager()->view())
        stream->setFrame(bounds);
}

void RoomScene::changeGameViewFrame(bool gameToFront)
{
    const QRectF bounds = screenBounds();
    const qreal w = bounds.width();
    const qreal v = bounds.height();
    const qreal h = Tools::getGameAreaHeight(w);
    const QRectF front(0, v - h, w, h);
    // The waiting place lies kWaitingBelow past the bottom edge of the screen, with the same size
    // as the front place.
    const QRectF waiting(0, v + kWaitingBelow, w, h);
    // Nothing counts as in front without a game view, whatever was asked.
    m_gameInFront = m_gameView && gameToFront;
    if (m_gameView) {
        m_gameView->setFrame(gameToFront ? front : waiting);
        if (m_giftListView)
            m_giftListView->setFrame(gameToFront ? waiting : front);
        // The one in front is drawn over the other: a game's tips that stand above its area while it waits
        // below the screen lie behind the picker, not over its gifts, balance and recharge button.
        if (m_giftListView && m_containerView)
            m_containerView->bringSubviewToFront(gameToFront ? static_cast<kit::View*>(m_gameView.data())
                                                             : static_cast<kit::View*>(m_giftListView.data()));
    } else if (m_giftListView) {
        // With no game, the picker always takes the front place.
        m_giftListView->setFrame(front);
    }
    // A tip of the game above its area takes the chat's last lines only while the game is in front.
    layoutChatView();
}

void RoomScene::bringGameViewToFront(bool toFront, bool animate)
{
    const QPointer<RoomScene> self(this);
    if (animate) {
        kit::View::animate(kSwapSeconds, [self, toFront] {
            if (self)
                self->changeGameViewFrame(toFront);
        });
    } else {
        changeGameViewFrame(toFront);
    }
    // The bar's mode is the opposite of the game: it switches to game mode while the picker is in
    // front.
    if (InputBar* bar = inputBar())
        bar->switchToGame(!toFront);
}

// ---- the room's answers --------------------------------------------------------------------------------

void RoomScene::roomSceneUserCountChange(int count)
{
    if (m_contentView)
        m_contentView->setPeopleCount(count);
}

void RoomScene::roomScenePublicMessage(const ServicePublicMessageEntity& entity)
{
    ChatManager::manager()->receiveMessage(entity.message);
}

void RoomScene::roomSceneJoinRoom(const QString& error, const QString&)
{
    if (error.isEmpty() && !isHost())
        ChatManager::manager()->sendSystemMessage();
}

void RoomScene::roomSceneInputBarAction(kit::Button* button)
{
    resignInputBar();
    if (!button || button->tag() != InputBar::kChangeTag)
        return;
    button->setSelected(!button->isSelected());
    // The view with the larger top is the one waiting below the screen, so it is the one brought
    // forward. Example: game at v + kWaitingBelow and picker at v - h gives true, so the game
    // comes to the front. A missing view reads as 0.
    const qreal gameTop = m_gameView ? m_gameView->frame().top() : 0;
    const qreal giftTop = m_giftListView ? m_giftListView->frame().top() : 0;
    bringGameViewToFront(gameTop > giftTop, true);
}

void RoomScene::roomSceneAnchorMove(ZVLiveItem* item)
{
    if (!item)
        return;
    m_anchorItem = item;
    // The manager shuts the previous stream down before the new one starts.
    LiveManager::manager()->updateURL(item->rtmp_url, false);
    addLoading();
    setupRoomInfo();
    giftManagerResetCount();
    ChatManager::manager()->reset();
    // The chat's reset drops the name taps; the room takes them again so that names open the user card
    // after paging too.
    installChatNameTaps();
    // The old game is cleaned and the area given back to the picker before the new anchor's game
    // is set up.
    cleanGame();
    bringGameViewToFront(false, true);
    setupGame(quint64(item->live_game), item);
    // The new cover goes to the back of the container, behind the room's controls; a stream view
    // that arrives later is sent behind it in turn.
    if (m_loading)
        m_containerView->sendSubviewToBack(m_loading);
}

void RoomScene::roomSceneLiveBlock(bool isLive)
{
    // Only a viewer reacts, and only to a report that the live is off.
    if (isLive || isHost())
        return;
    quitGame();
    _showFinishView();
    // Nothing is published any more: the player stops waiting for a picture.
    LiveManager::manager()->shutDown();
    hideLoadingActivity();
}

void RoomScene::roomScenePlayGameRefused(int code, const QString& message)
{
    // Only a live the server does not have (it ended after the list was loaded) is over: the viewer is told
    // so, as when he joins a room whose live is off. Any other refusal leaves the live on and says why.
    if (code == GameCommand::kNoSuchLiveCode) {
        // A live that is missing on the server ends the viewer's room as if it had been reported
        // off.
        roomSceneLiveBlock(false);
        return;
    }
    Tools::showMessageWithTitle(message.isEmpty() ? kPlayGameRefusedText : message, QString(), Tools::Error);
}

void RoomScene::roomSceneGameRemoteError()
{
    // A remote error of the game stops the stream but leaves the room on screen.
    LiveManager::manager()->shutDown();
}

void RoomScene::roomSceneGameOver(quint64 liveDuration, const QString& banReason)
{
    // Only a viewer quits the game here; the host's game is not quit.
    if (!isHost())
        quitGame();
    _showFinishView();
    // _showFinishView above made the finish view, so finishView() returns that same view.
    finishView()->setTime(Tools::getTimeStrWithTimeInterval(qint64(liveDuration)));
    LiveManager::manager()->shutDown();
    if (isHost() && !banReason.isEmpty())
        Tools::showAlert(kBanAlertTitle, banReason, QString(), {}, kConfirm, {});
}

// ---- menu, help, share ---------------------------------------------------------------------------------

void RoomScene::touchCloseButton()
{
    resignInputBar();
    showLiveMenuView();
}

void RoomScene::shareAction()
{
    showShareView();
}

void RoomScene::showLiveMenuView()
{
    // A menu made earlier but already taken off the screen is still the room's, and it is deleted
    // before the new one is made.
    if (m_liveMenuView && !m_liveMenuView->superview())
        delete m_liveMenuView.data();
    m_liveMenuView = new LiveMenuView(screenBounds());
    m_liveMenuView->setDelegate(this);
    const QPointer<RoomScene> self(this);
    m_liveMenuView->maskTapped = [self](LiveMenuView*) {
        if (self)
            self->hideLiveMenuView();
    };
    view()->addSubview(m_liveMenuView);
}

void RoomScene::hideLiveMenuView()
{
    if (!m_liveMenuView || !m_liveMenuView->superview())
        return;
    m_liveMenuView->removeFromSuperviewAndDelete();
    if (m_contentView)
        m_contentView->startAnimate();
}

void RoomScene::clickLiveMenuTableViewWithIndex(int index, bool openMusic)
{
    // Index 0 opens help, 1 switches the sound, and 2 leaves; other indexes do nothing.
    switch (index) {
    case 0:
        hideLiveMenuView();
        showHelpView();
        break;
    case 1:
        RPSoundPlayer::setEnable(openMusic);
        break;
    case 2:
        // The host confirms first, then the game is quit and the finish view shown; a viewer quits
        // and leaves the room at once.
        if (isHost()) {
            const QPointer<RoomScene> self(this);
            Tools::showAlert(kExitAlertTitle, kExitAlertMessage, kCancel, {}, kConfirm, [self] {
                if (!self)
                    return;
                self->quitGame();
                self->_showFinishView();
            });
        } else {
            quitGame();
            dismissScene();
        }
        break;
    default:
        break;
    }
}

void RoomScene::showHelpView()
{
    const QRectF bounds = screenBounds();
    const qreal w = bounds.width();
    const qreal v = bounds.height();
    // The help card starts below the screen. showUp moves its centre to v - 0.25 x its height -
    // 50, and closing moves it back below the screen.
    auto* help = KXView::create<FlopCardHelpView>(QRectF(0, v + kHelpBelow, w, kHelpHeight));
    ViewAnimator::showUp(help, QPointF(w / 2, v - 0.25 * help->height() - 50));
    m_helpContainer = AlertContainerView::showView(help, view());
    help->setNeedCellLines(true);
    help->setNeedNewIcon(true);
    help->setNeedHistory(false);
    help->setHelpText(m_gameFactory ? m_gameFactory->gameHelpInfo() : QString());
    const QPointer<RoomScene> self(this);
    help->closeBlock = [self, w, v](FlopCardHelpView* popup) {
        // The card is deleted once its leaving animation ends; the container is dismissed at once.
        ViewAnimator::dismiss(popup, QPointF(w / 2, v + kHelpBelow), [](kit::View* gone) {
            if (gone)
                gone->removeFromSuperviewAndDelete();
        });
        if (self)
            AlertContainerView::dismiss(self->m_helpContainer);
    };
    view()->addSubview(help);
    view()->bringSubviewToFront(help);
}

// ---- the end of a live and leaving ---------------------------------------------------------------------

LiveFinishView* RoomScene::finishView()
{
    // The finish view is made once; its completion leaves the room.
    if (!m_finishView) {
        m_finishView = new LiveFinishView(screenBounds());
        const QPointer<RoomScene> self(this);
        m_finishView->completionBlock = [self] {
            if (self)
                self->dismissScene();
        };
    }
    return m_finishView;
}

void RoomScene::_showFinishView()
{
    stopScreenshotObservation();
    resignInputBar();
    // The live is over: a menu left open goes, and so does what belongs to a running live: the "live" cover,
    // the gift picker, banners and animations with their sounds, the link's alerts and banners (a lost link
    // has nothing to reconnect to here) and the reopening of the game.
    hideLiveMenuView();
    if (m_userProfileManager)
        m_userProfileManager->hideProfileView();
    hideLoading();
    giftManagerReset();
    RPSoundPlayer::stopAll();
    if (m_gameFactory)
        m_gameFactory->setLiveEnded(true);
    // Lost-link alerts and retries are turned off, because the ended live has nothing to reconnect
    // to.
    ServiceClientManager::sharedInstance()->setEnableRetry(false);
    LiveFinishView* finish = finishView();
    // A finish view already on the root view is only raised, so it is never added twice.
    if (finish->superview() == view())
        view()->bringSubviewToFront(finish);
    else
        view()->addSubview(finish);
}

bool RoomScene::liveIsOver() const
{
    // The live counts as over exactly while the finish view is on screen.
    return m_finishView && m_finishView->superview();
}

void RoomScene::dismissScene()
{
    if (m_userProfileManager)
        m_userProfileManager->hideProfileView();
    cleanGame();
    giftManagerReset();
    ServiceClientManager::sharedInstance()->setEnableRetry(false);
    // The stream is shut down and the room's closures are dropped only when the dismissal
    // completes; clear() keeps callbacks from reaching a room that is leaving.
    const auto stopStream = [] {
        LiveManager* manager = LiveManager::manager();
        manager->shutDown();
        manager->clear();
    };
    // A room that was not presented (a test's root screen) has nothing to dismiss; its stream still ends.
    if (!presentingViewController()) {
        stopStream();
        return;
    }
    dismissViewController(true, stopStream);
}

// ---- appearance ----------------------------------------------------------------------------------------

void RoomScene::viewWillAppear(bool animated)
{
    HaveShareViewController::viewWillAppear(animated);
    kit::Application::shared().setIdleTimerDisabled(true);
    // A room whose live is over shows no lost-link alerts.
    ServiceClientManager::sharedInstance()->setEnableRetry(!liveIsOver());
    setupPosition();
}

void RoomScene::viewDidAppear(bool animated)
{
    HaveShareViewController::viewDidAppear(animated);
    // A room that appears without a network shows the retry alert at once.
    if (!DataCenter::sharedInstance()->networkReachable())
        ServiceClientManager::sharedInstance()->showRetryAlert();
}

void RoomScene::viewWillDisappear(bool animated)
{
    HaveShareViewController::viewWillDisappear(animated);
    // This turns the idle timer back on after the room and the player had turned it off.
    kit::Application::shared().setIdleTimerDisabled(false);
    stopScreenshotObservation();
}

void RoomScene::resignInputBar()
{
    if (m_inputBar && m_inputBar->isFirstResponder())
        m_inputBar->resignFirstResponder();
}

// ---- hooks ---------------------------------------------------------------------------------------------

void RoomScene::showUserInfoViewWithID(const QString& userId)
{
    resignInputBar();
    // The card uses the anchor's live record when the id is the current anchor's member id, and a
    // plain lookup otherwise.
    const bool anchor = m_anchorItem && m_anchorItem->live_member_info
                        && m_anchorItem->live_member_info->member_id() == userId;
    // The profile manager is made on first use, parented to the room.
    if (!m_userProfileManager)
        m_userProfileManager = new UserProfileManager(this);
    if (anchor)
        m_userProfileManager->requestUserInfoWithLiveItem(m_anchorItem);
    else
        m_userProfileManager->requestUserInfo(userId);
    Q_EMIT userCardRequested(userId, anchor ? m_anchorItem.data() : nullptr);
}

void RoomScene::showShareView()
{
    resignInputBar();
    presentShareSheet(false);
}

void RoomScene::giftManagerAttach(kit::View* view, qreal userControlPanelHeight)
{
    ZVGiftManager* manager = ZVGiftManager::manager();
    manager->setView(view);
    manager->userControlPanelHeight = userControlPanelHeight;
}

void RoomScene::giftManagerResetCount()
{
    ZVGiftManager::manager()->resetCount();
}

void RoomScene::giftManagerReset()
{
    ZVGiftManager::manager()->reset();
}

void RoomScene::refreshUserGold(qint64 gold)
{
    m_userGold = gold;
    // qobject_cast gives null when the picker is missing or of another type, and then only
    // m_userGold is updated.
    if (auto* picker = qobject_cast<ZVGiftListView*>(m_giftListView.data()))
        picker->refreshUserGold(gold);
}
