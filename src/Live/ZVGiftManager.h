#pragma once
#include "Live/ZVGiftListViewDelegate.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

class ChatMessage;
class GiftAnimationEmitter;
class ZVGiftListView;
class ZVGiftShowView;
namespace kit {
class Button;
class View;
}

// The one owner of everything about gifts in the room on screen: the picker, sending ("sendgift"), the two
// banner slots that announce every gift of the room ("updategift"), the refusals of the server and the gifts
// chosen in a game's win pop-up. A room attaches it with setView() and lets it go with reset().
class ZVGiftManager : public QObject, public ZVGiftListViewDelegate {
    Q_OBJECT
public:
    static inline const QString kNoGold = QStringLiteral("金币不足,请充值后再试");
    static constexpr int kSlotCount = 2;
    // Where the banner slots sit: the first at kSlotTop, each next kSlotStep lower, kSlotHeight high.
    static constexpr qreal kSlotTop = 100;
    static constexpr qreal kSlotStep = 60;
    static constexpr qreal kSlotHeight = 50;
    // The height of the band the slots show in (from the first slot's top to the last one's bottom).
    static constexpr qreal kSlotsHeight = (kSlotCount - 1) * kSlotStep + kSlotHeight;
    // The frame-sequence animations: their height, and where they fly to before fading out.
    static constexpr qreal kAnimationHeight = 200;
    static constexpr QPointF kAnimationEndPosition = QPointF(80, 100);

    static ZVGiftManager* manager();

    kit::View* view() const { return m_view; }
    void setView(kit::View* view);
    qreal userControlPanelHeight = 0;
    // Lets go of the room: its view, the banners, the picker (its combo ended) and the large animations,
    // playing or queued.
    void reset();
    void resetCount();
    // Where the slots sit: the first with its top at `top`, each next `step` lower (kSlotTop and kSlotStep
    // unless a room has less room above its chat).
    void placeSlots(qreal top, qreal step);

    const QList<ZVGiftShowView*>& giftShowViews() const { return m_giftShowViews; }
    ZVGiftListView* giftListView();

    void showGift(ChatMessage* message);
    ZVGiftShowView* giftShowViewWithMsg(const ChatMessage* message) const;
    void sendGift(int giftId);
    void startGiftAnimationWithGiftID(int giftId);
    // The queue of the large animations, made on first use.
    GiftAnimationEmitter* giftAnimationEmitter();

    void giftViewDidClickButton(kit::Button* button) override;

private:
    explicit ZVGiftManager(QObject* parent = nullptr);
    void receiveUpdateGift(const QVariantMap& userInfo);
    void presentChargeScene();
    // The banner of slot i, made again by its destroyed() when a room's view took it down with itself.
    ZVGiftShowView* makeSlot(int i);

    QList<ZVGiftShowView*> m_giftShowViews;
    QPointer<kit::View> m_view;
    QPointer<ZVGiftListView> m_giftListView;
    QPointer<GiftAnimationEmitter> m_giftAnimationEmitter;
};
