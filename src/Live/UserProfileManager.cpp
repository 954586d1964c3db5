/*
 * Drives one user card. It loads a UserInfo through UserProfileViewModel (or is handed one), fills
 * the lazily made UserProfileView and wraps it with a mask strip in a container. It then shows the
 * container in an AlertContainerView host over the key window, dropping it from above the screen
 * to the middle. The view model's replies come back to lambdas connected in the constructor, which
 * update the ban list, the follow flags and the card. m_loading ties a request to its reply, and
 * m_host marks an open card; each is cleared before teardown, so a repeated close finds nothing
 * left to undo.
 */
#include "Live/UserProfileManager.h"

#include "App/AlertContainerView.h"
#include "App/DataCenter.h"
#include "App/KXMainButton.h"
#include "App/ModalMaskView.h"
#include "App/Model/ZVLiveItem.h"
#include "App/ViewAnimator.h"
#include "Live/UserProfileView.h"
#include "Live/UserProfileViewModel.h"
#include "Login/Model/UserInfo.h"
#include "Service/ChatManager.h"
#include "Utils/ProgressHUD.h"
#include "Utils/Tools.h"
#include "kit/GestureRecognizer.h"
#include "kit/Timer.h"
#include "kit/Window.h"

UserProfileManager::UserProfileManager(QObject* parent) : QObject(parent)
{
    bindViewAndViewModel();
}

UserProfileManager::~UserProfileManager()
{
    // Hiding first takes the container out of any host and deletes the host. What is left over is
    // released below.
    hideProfileView();
    // A card that never came up (its user's record did not arrive before the room closed, or its request
    // failed) sits in no container: nothing else frees it.
    if (m_profileView && !m_profileView->superview())
        delete m_profileView;
    // The card still inside the container is not deleted by the line above, because it has a
    // superview; it goes with the container's deferred deletion.
    if (m_containerView)
        m_containerView->deleteLater();
}

UserProfileView* UserProfileManager::profileView()
{
    // The card is made on first use with its default frame and no superview. Until the container
    // adopts it, only this manager releases it.
    if (!m_profileView)
        m_profileView = UserProfileView::view();
    return m_profileView;
}

UserProfileViewModel* UserProfileManager::profileViewModel()
{
    if (!m_profileViewModel)
        m_profileViewModel = new UserProfileViewModel(this);
    return m_profileViewModel;
}

kit::View* UserProfileManager::containerView()
{
    if (!m_containerView) {
        // Made once. Its starting height is only the mask's, and layoutContainer resizes it to
        // card plus mask each time the card is shown.
        m_containerView = new kit::View(QRectF(0, 0, UserProfileView::kWidth, kMaskHeight));
        m_containerView->setBackgroundColor(Qt::transparent);
        m_containerView->addSubview(profileView());
        m_maskUnderCard = ModalMaskView::view(QRectF(0, 0, UserProfileView::kWidth, kMaskHeight));
        // With interaction off, the mask under the card lets taps fall through to the host behind
        // it, whose tap recognizer closes the card.
        m_maskUnderCard->setUserInteractionEnabled(false);
        m_containerView->addSubview(m_maskUnderCard);
    }
    return m_containerView;
}

void UserProfileManager::layoutContainer()
{
    kit::View* container = containerView();
    UserProfileView* card = profileView();
    // The card is pinned to the container's top left with the mask right below it. For example, a
    // card 300 high puts the mask at y 300 and makes the container 360 high (300 + 60).
    card->setFrame(QRectF(QPointF(0, 0), card->frame().size()));
    m_maskUnderCard->setFrame(QRectF(0, card->height(), UserProfileView::kWidth, kMaskHeight));
    container->setFrame(QRectF(container->frame().topLeft(), QSizeF(UserProfileView::kWidth, card->height() + kMaskHeight)));
}

void UserProfileManager::showFailure(const QString& title, const QString& text)
{
    Tools::showMessageWithTitle(title, text.isEmpty() ? kTryLater : text, Tools::Error);
}

bool UserProfileManager::isBanned() const
{
    return ChatManager::manager()->banUsers.contains(userID);
}

void UserProfileManager::bindViewAndViewModel()
{
    UserProfileViewModel* model = profileViewModel();
    // A reply that arrives while not loading (after hideProfileView, for instance) is dropped. The
    // HUD is dismissed once per request.
    connect(model, &UserProfileViewModel::userInfoSignal, this, [this](UserInfo* info, bool ok, const QString& text) {
        if (!m_loading)
            return;
        m_loading = false;
        ProgressHUD::dismiss();
        if (!ok) {
            showFailure(kOperationFailed, text);
            return;
        }
        // The reply's record replaces userInfo. The view gets isNotInLiveRoom before setUserInfo,
        // because the layout that setUserInfo triggers reads that flag.
        userInfo = info;
        UserProfileView* view = profileView();
        view->isNotInLiveRoom = isNotInLiveRoom;
        view->setUserInfo(info);
        setupView();
        showProfileView();
    });
    connect(model, &UserProfileViewModel::followSignal, this, [this](bool ok, const QString& text) {
        UserProfileView* view = profileView();
        view->btnMain->stopLoading();
        if (!ok) {
            showFailure(kOperationFailed, text);
            return;
        }
        // Only a follow button on a card with a room item changes any state. On other cards the
        // request has already run, but nothing here is updated.
        if (view->btnMain->tag() != UserProfileView::kFollowTag || !liveItem)
            return;
        // Every list and room that shows this anchor takes the new state.
        if (liveItem->anchorId().isEmpty())
            liveItem->is_follow = !liveItem->is_follow;
        else
            ZVLiveItem::setFollowOfAnchor(liveItem->anchorId(), !liveItem->is_follow);
        // is_follow now holds the new state, so a follow adds one fan and an unfollow removes one.
        view->refreshFansNum(liveItem->is_follow);
        view->refreshButtonTitleWithFollow(liveItem->is_follow);
    });
    connect(model, &UserProfileViewModel::banSignal, this, [this](bool ok, const QString& text) {
        UserProfileView* view = profileView();
        // The reply is taken only while the main button is the ban button and is loading and
        // disabled. Any other state means no ban from this card is pending.
        if (view->btnMain->tag() != UserProfileView::kBanTag || !view->btnMain->loadingActivity()
            || view->btnMain->isEnabled())
            return;  // not this card's ban
        view->btnMain->stopLoading();
        if (!ok) {
            showFailure(kOperationFailed, text);
            return;
        }
        QStringList& banned = ChatManager::manager()->banUsers;
        // The shared ban list is toggled: an id already in it is removed (every copy), otherwise
        // it is appended. For example, banning "20002" appends it, and the button then reads as
        // unban.
        if (banned.contains(userID))
            banned.removeAll(userID);
        else
            banned.append(userID);
        view->refreshButtonTitleWithBan(isBanned());
    });
    connect(model, &UserProfileViewModel::reportSignal, this, [this](bool ok, const QString& text) {
        KXMainButton* button = profileView()->btnReport;
        // An enabled report button means no report from this card is pending, so the reply is
        // ignored.
        if (button->isEnabled())
            return;  // not this card's report
        button->stopLoading();
        if (ok)
            Tools::showMessageWithTitle(kReportSucceeded, QString(), Tools::Success);
        else
            showFailure(kReportFailed, text);
    });
    UserProfileView* view = profileView();
    view->btnMain->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) { mainButtonAction(); }, this);
    view->btnReport->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) { reportButtonAction(); }, this);
}

void UserProfileManager::mainButtonAction()
{
    UserProfileView* view = profileView();
    view->btnMain->startLoading();
    // The button's tag chooses the request. The ban tag calls relieve with the current ban state;
    // the follow tag calls followUser with the item's follow flag, which is false when there is no
    // item. Any other tag stops the spinner and sends nothing.
    if (view->btnMain->tag() == UserProfileView::kBanTag)
        profileViewModel()->relieve(isBanned());
    else if (view->btnMain->tag() == UserProfileView::kFollowTag)
        profileViewModel()->followUser(liveItem && liveItem->is_follow);
    else
        view->btnMain->stopLoading();
}

void UserProfileManager::reportButtonAction()
{
    profileView()->btnReport->startLoading();
    profileViewModel()->report();
}

void UserProfileManager::requestUserInfo(const QString& userId)
{
    userID = userId;
    // Marks this request as the one whose reply may bring the card up; hideProfileView clears the
    // mark.
    m_loading = true;
    ProgressHUD::show(QString());
    profileViewModel()->requestUserInfo(userId);
}

void UserProfileManager::requestUserInfoWithLiveItem(ZVLiveItem* item)
{
    liveItem = item;
    // With no item, or an item without member info, the request goes out with an empty id.
    requestUserInfo(item && item->live_member_info ? item->live_member_info->member_id() : QString());
}

void UserProfileManager::setupView()
{
    // The room's host sees ban and unban, everyone else sees follow and unfollow. isBanned reads
    // ChatManager's shared list.
    if (DataCenter::sharedInstance()->isHost())
        profileView()->refreshButtonTitleWithBan(isBanned());
    else
        profileView()->refreshButtonTitleWithFollow(liveItem && liveItem->is_follow);
}

void UserProfileManager::showProfileView()
{
    kit::Window* window = kit::Window::keyWindow();
    if (!window)
        return;
    // An open card is closed first, so showing twice still leaves a single host. This also clears
    // m_loading and its HUD.
    hideProfileView();
    kit::View* container = containerView();
    layoutContainer();
    const qreal h = container->height();
    const QSizeF screen = window->bounds().size();
    // Just above the screen, centred across it; dropped to the middle after a moment.
    container->setFrame(QRectF((screen.width() - UserProfileView::kWidth) / 2, -h, UserProfileView::kWidth, h));
    container->setHidden(false);
    container->setUserInteractionEnabled(true);
    m_host = AlertContainerView::showView(container, window);
    // If no host could be made, the container stays unhosted, and neither the tap nor the drop is
    // set up.
    if (!m_host)
        return;
    // The card's buttons keep their taps; a tap anywhere else (backdrop or card) closes it.
    auto* tap = new kit::TapGestureRecognizer([this](kit::GestureRecognizer*) { closeByTap(); }, m_host);
    m_host->addGestureRecognizer(tap);
    m_dropDistance = h / 2 + screen.height() / 2;
    const QPointer<kit::View> target(container);
    const QPointF restCenter = container->center() + QPointF(0, m_dropDistance);
    // target is a QPointer, so a container that is already gone when the delay ends is not moved.
    kit::Timer::scheduled(m_host, kDropDelayMs, false, [target, restCenter] {
        if (target)
            ViewAnimator::moveViewCenter(target, restCenter);
    });
}

void UserProfileManager::closeByTap()
{
    kit::View* container = m_containerView;
    if (!m_host || !container)
        return;
    AlertContainerView* host = m_host;
    // Clearing m_host first makes a second tap or a later hideProfileView find no open card.
    m_host = nullptr;
    // The card slides back up on its own while the backdrop fades: it moves out of the host (which goes
    // with its subviews) to the same place above it, and leaves the screen when the slide ends.
    kit::View* above = host->superview();
    // The centre is read in host coordinates before removal. convertPoint maps it into the host's
    // superview so the card keeps its place on screen.
    const QPointF center = container->center();
    container->removeFromSuperview();
    if (above) {
        above->insertSubviewAbove(container, host);
        container->setCenter(host->convertPoint(center, above));
    }
    // Interaction off marks the container as leaving. showProfileView turns it back on, and the
    // slide's completion removes the container only while it is still off, so a card shown again
    // during the slide stays up.
    container->setUserInteractionEnabled(false);
    AlertContainerView::dismiss(host);
    // With no view above the host, the container is already out of every view and is not animated.
    if (!above)
        return;
    container->removeAllAnimations();
    // The card slides up by the same distance it dropped.
    ViewAnimator::dismiss(container, container->center() - QPointF(0, m_dropDistance), [](kit::View* view) {
        if (view && !view->isUserInteractionEnabled())
            view->removeFromSuperview();
    });
}

void UserProfileManager::hideProfileView()
{
    if (m_loading) {
        // A card still loading never comes up.
        m_loading = false;
        ProgressHUD::dismiss();
    }
    if (m_containerView) {
        // Stopping animations first keeps a running drop or slide from acting on the container
        // after it is removed.
        m_containerView->removeAllAnimations();
        m_containerView->removeFromSuperview();
    }
    if (!m_host)
        return;
    AlertContainerView* host = m_host;
    m_host = nullptr;
    // The container was taken out before this point, so deleting the host leaves it intact for
    // reuse.
    host->removeFromSuperviewAndDelete();
}
