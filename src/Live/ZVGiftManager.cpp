/*
 * Handles a live room's gifts in one application-wide object: a fixed row of banner slots for gift
 * messages, a lazily built picker, and a queue of large animations. Incoming updategift
 * notifications become chat messages that are handed to the chat manager, whose showGift hook
 * points back here and fills a matching slot or the oldest one. Other users' gifts 5 to 8 also
 * start an animation. Sends come from the picker (with a gold check and combo) or from a game's
 * win pop-up and go out as sendgift commands. setView attaches the slots to a room view, and reset
 * detaches everything.
 */
#include "Live/ZVGiftManager.h"

#include "App/Model/ConfigModel.h"
#include "App/Model/ZVGift.h"
#include "App/SceneMap.h"
#include "Game/Framework/GameView.h"
#include "Live/GiftAnimationEmitter.h"
#include "Live/GiftAnimationView.h"
#include "Live/GiftAnimationViewFactory.h"
#include "Live/ZVGiftListView.h"
#include "Live/ZVGiftShowView.h"
#include "Login/Model/LoginModel.h"
#include "Service/ChatManager.h"
#include "Service/ChatMessage.h"
#include "Service/LogUtil.h"
#include "Service/ServiceClient.h"
#include "Service/SocialCommand.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"
#include "kit/ModelMapping.h"
#include "kit/NavigationController.h"
#include "kit/NotificationCenter.h"
#include "kit/View.h"
#include "kit/ViewController.h"
#include "kit/ImageView.h"
#include "kit/Window.h"

#include <QCoreApplication>

ZVGiftManager* ZVGiftManager::manager()
{
    // The QPointer lets a destroyed instance be rebuilt on the next call; the application object
    // is its parent.
    static QPointer<ZVGiftManager> instance;
    if (!instance)
        instance = new ZVGiftManager(QCoreApplication::instance());
    return instance;
}

ZVGiftManager::ZVGiftManager(QObject* parent) : QObject(parent)
{
    for (int i = 0; i < kSlotCount; ++i)
        m_giftShowViews.append(makeSlot(i));
    auto& center = kit::NotificationCenter::defaultCenter();
    center.addObserver(this, LogUtil::serviceNotificationNameForCommand(QStringLiteral("updategift")),
                       [this](const kit::Notification& n) { receiveUpdateGift(n.userInfo); });
    center.addObserver(this, GameView::kSendGiftNotification, [this](const kit::Notification& n) {
        // A gift chosen in a game's win pop-up: no balance test and no combo.
        if (n.object.isValid() && !n.object.isNull())
            sendGift(int(n.object.toLongLong()));
    });
    center.addObserver(this, ServiceErrorOrSuccessResponseNotification, [](const kit::Notification& n) {
        if (n.userInfo.value(ServiceErrorOrSuccessResponseCommandKey).toString() != QLatin1String("sendgift"))
            return;
        const QVariant message = n.userInfo.value(ServiceErrorOrSuccessResponseMessageKey);
        // Only a non-empty error message is shown; a success arrives silently.
        if (message.isValid() && !message.toString().isEmpty())
            Tools::showMessageWithTitle(message.toString(), QString(), 1);
    });
    // Guarded by a QPointer, so once the manager is gone, gift messages are no longer shown
    // through it.
    ChatManager::manager()->showGift = [self = QPointer<ZVGiftManager>(this)](ChatMessage* message) {
        if (self)
            self->showGift(message);
    };
}

ZVGiftShowView* ZVGiftManager::makeSlot(int i)
{
    // Slot i starts off screen to the left, at kSlotTop + kSlotStep * i, and is 60 wider for each
    // index; for example, slot 1 is 240 wide.
    auto* slot = new ZVGiftShowView(QRectF(-270, kSlotTop + kSlotStep * i, 180 + 60 * i, kSlotHeight));
    slot->setParent(this);
    // A banner lives in the room's view; a room deleted without a reset deletes it too.
    connect(slot, &QObject::destroyed, this, [this, i] { m_giftShowViews[i] = makeSlot(i); });
    return slot;
}

void ZVGiftManager::setView(kit::View* view)
{
    m_view = view;
    // A null view only forgets the room; the slots stay where they are until reset removes them.
    if (!view)
        return;
    for (ZVGiftShowView* slot : std::as_const(m_giftShowViews))
        view->addSubview(slot);
}

void ZVGiftManager::placeSlots(qreal top, qreal step)
{
    for (int i = 0; i < int(m_giftShowViews.size()); ++i)
        m_giftShowViews[i]->setHomeTop(top + step * i);
}

void ZVGiftManager::reset()
{
    setView(nullptr);
    for (ZVGiftShowView* slot : std::as_const(m_giftShowViews))
        slot->removeFromSuperview();
    if (m_giftListView) {
        // The combo is stopped so that no tick runs while the picker is off screen; the picker
        // itself is kept for the next room.
        m_giftListView->stopComboTimer();
        m_giftListView->removeFromSuperview();
    }
    // The room's large animations end with it, also those still waiting for their turn.
    if (m_giftAnimationEmitter)
        m_giftAnimationEmitter->clear();
    // Banner counters go back to 1 for the next room.
    resetCount();
}

void ZVGiftManager::resetCount()
{
    for (ZVGiftShowView* slot : std::as_const(m_giftShowViews))
        slot->setCount(1);
}

ZVGiftListView* ZVGiftManager::giftListView()
{
    if (!m_giftListView) {
        // Sized once from the view set at creation time; without a view the picker is built with
        // zero width and height.
        const qreal w = m_view ? m_view->width() : 0;
        const qreal h = m_view ? m_view->height() : 0;
        const qreal a = Tools::getGameAreaHeight(w);
        m_giftListView = new ZVGiftListView(QRectF(0, h - a, w, a));
        m_giftListView->setParent(this);
        m_giftListView->setDelegate(this);
        // The gift list is loaded only at creation, so later configuration changes do not reach
        // the picker.
        if (const ConfigModel* config = SessionProvider::configuration())
            m_giftListView->setGifts(config->gift_list);
    }
    return m_giftListView;
}

void ZVGiftManager::showGift(ChatMessage* message)
{
    if (ZVGiftShowView* slot = giftShowViewWithMsg(message))
        slot->setGift(message);
}

ZVGiftShowView* ZVGiftManager::giftShowViewWithMsg(const ChatMessage* message) const
{
    // A slot already showing an equal message takes the new one. Otherwise the slot with the
    // smallest timeInterval is used, and a tie goes to the later slot because of the <=
    // comparison.
    for (ZVGiftShowView* slot : m_giftShowViews)
        if (slot->gift() && slot->gift()->isEqual(message))
            return slot;
    ZVGiftShowView* oldest = nullptr;
    for (ZVGiftShowView* slot : m_giftShowViews)
        if (!oldest || slot->timeInterval() <= oldest->timeInterval())
            oldest = slot;
    return oldest;
}

void ZVGiftManager::sendGift(int giftId)
{
    // Each send counts one gift, and the animation starts locally without waiting for the server's
    // answer.
    SocialCommand::sendGift(ServiceClient::sharedInstance(), giftId, 1);
    startGiftAnimationWithGiftID(giftId);
}

GiftAnimationEmitter* ZVGiftManager::giftAnimationEmitter()
{
    if (!m_giftAnimationEmitter)
        m_giftAnimationEmitter = new GiftAnimationEmitter(this);
    return m_giftAnimationEmitter;
}

void ZVGiftManager::startGiftAnimationWithGiftID(int giftId)
{
    // Gift 1 has no large animation; a repeat of the last one queued would be dropped, so is not built.
    if (giftId == 1 || giftAnimationEmitter()->repeatsLast(GiftAnimationViewFactory::viewType(giftId)))
        return;
    const qreal w = m_view ? m_view->width() : 0;
    const qreal h = m_view ? m_view->height() : 0;
    // The space above the user control panel; for example, a view 800 high with a 200 panel leaves
    // 600.
    const qreal above = h - userControlPanelHeight;
    GiftAnimationViewFactory* factory = GiftAnimationViewFactory::sharedInstance();
    GiftAnimationView* animation = nullptr;
    // Gifts 7 and 8 fill the whole area above the panel. The others get a fixed-height view that
    // starts centred, with the image's bottom edge on the panel's top, and travels to
    // kAnimationEndPosition.
    if (giftId == 7 || giftId == 8) {
        animation = factory->animationView(giftId, QRectF(0, 0, w, above));
    } else {
        animation = factory->animationView(giftId, QRectF(0, 0, w, kAnimationHeight));
        if (animation) {
            const qreal imageHeight = animation->animationView() ? animation->animationView()->height() : 0;
            animation->startPosition = QPointF(w / 2, above - imageHeight / 2);
            animation->endPosition = kAnimationEndPosition;
        }
    }
    if (!animation)
        return;
    const QPointer<ZVGiftManager> self(this);
    // The emitter runs animations in turn. When an animation's turn comes, it is put on top of the
    // room view if one is still set, and it is started either way.
    giftAnimationEmitter()->addGiftAnimation(animation, [self](GiftAnimationView* v) {
        if (self && self->m_view) {
            self->m_view->addSubview(v);
            self->m_view->bringSubviewToFront(v);
        }
        v->start();
    });
}

void ZVGiftManager::receiveUpdateGift(const QVariantMap& userInfo)
{
    // Without a room view the update is dropped entirely, and no message is built.
    if (!m_view)
        return;
    ChatMessage* message = ChatMessage::messageWithJSON(userInfo.value(QStringLiteral("message")).toString());
    if (!message)
        return;
    ChatManager::manager()->receiveGiftMessage(message);
    // A record that no banner took (a slot keeps the ones it shows) goes now.
    const QPointer<ChatMessage> record(message);
    if (record && !record->parent())
        record->deleteLater();
    const LoginModel* session = SessionProvider::session();
    const QString me = session && session->userInfo() ? session->userInfo()->member_id() : QString();
    // gift_id is read by its leading integer. This user's own messages start no animation here,
    // because sendGift already started one locally.
    const qint64 giftId = kit::ModelMapping::leadingInteger(message->gift_id);
    if (message->chat_id != me && giftId >= 5 && giftId <= 8)
        startGiftAnimationWithGiftID(int(giftId));
}

void ZVGiftManager::giftViewDidClickButton(kit::Button* button)
{
    if (!button)
        return;
    if (button->tag() == ZVGiftListView::kRechargeTag) {
        presentChargeScene();
        return;
    }
    if (button->tag() != ZVGiftListView::kSendTag || !m_giftListView)
        return;
    const ZVGift* gift = m_giftListView->selectedGift();
    if (!gift)
        return;
    const LoginModel* session = SessionProvider::session();
    const qint64 gold =
        session && session->userInfo() ? kit::ModelMapping::leadingInteger(session->userInfo()->member_gold()) : 0;
    // Too little gold also ends any running combo before the kNoGold message is shown.
    if (gold < gift->real_points) {
        m_giftListView->stopComboTimer();
        Tools::showMessageWithTitle(kNoGold, QString(), 2);
        return;
    }
    // A combo gift starts the countdown before it is sent; if a countdown is already running it is
    // left as it is.
    if (gift->gift_double == 1)
        m_giftListView->startComboTimer();
    sendGift(int(gift->gift_id));
}

void ZVGiftManager::presentChargeScene()
{
    kit::Window* window = kit::Window::keyWindow();
    kit::ViewController* root = window ? window->rootViewController() : nullptr;
    // Walks to the topmost presented controller, so the charge scene opens above any modal already
    // on screen.
    while (root && root->presentedViewController())
        root = root->presentedViewController();
    if (!root)
        return;
    if (kit::ViewController* charge = SceneMap::chargeScene())
        root->presentViewController(new kit::NavigationController(charge), true);
}
