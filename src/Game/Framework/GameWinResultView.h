#pragma once
#include "App/KXMainButton.h"
#include "App/KXView.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QList>
#include <QPointer>
#include <QVariantList>

// The viewer's win pop-up: the game's win text and the amount won, up to three gifts to thank the anchor
// with and coins flying into the balance. The slots show the offered gifts that the configuration's gift
// list knows (by gift id), in the order offered; the gift chosen is always one that a slot shows (the first
// at start), so the tip sends what the user sees highlighted. With no gift to show, there is nothing to send.
//
// Make it with KXView::create<GameWinResultView>(frame, giftIDs, winResultText, winGoldCount).
class GameWinResultView : public KXView {
    Q_OBJECT
public:
    static constexpr int kGiftSlots = 3;
    static constexpr int kFlyingCoins = 7;
    static constexpr qreal kHighlightOffset = 23;
    static inline const QString kGiftImageFormat = QStringLiteral("live_gift_%1");

    GameWinResultView(const QRectF& frame, const QVariantList& giftID, const QString& winResultText,
                      quint64 winGoldCount);

    kit::Label* winResultCountLabel() const { return m_winResultCountLabel; }
    kit::Label* winResultGoldCountLabel() const { return m_winResultGoldCountLabel; }
    // Left to right.
    const QList<kit::ImageView*>& giftIcons() const { return m_giftIcons; }
    const QList<kit::Label*>& giftPrices() const { return m_giftPrices; }
    // The buttons over the three gifts (tags 0, 1, 2).
    const QList<kit::Button*>& giftButtons() const { return m_giftButtons; }
    kit::ImageView* giftItemHighlight() const { return m_giftItemHighlight; }
    KXMainButton* tipButton() const { return m_tipButton; }
    kit::Button* closeButton() const { return m_closeButton; }
    kit::ImageView* coinIcon() const { return m_coinIcon; }
    QVariantList giftIDArray() const { return m_giftIDArray; }
    // The gift id each filled slot shows, left to right.
    const QList<qint64>& slotGiftIDs() const { return m_slotGiftIDs; }
    // The chosen gift's id; 0 when no gift is shown.
    qint64 selectedGiftID() const { return m_selectedGiftID; }

    void setupContent() override;

    // The gift of the sender's slot (its tag), when the slot shows one; the highlight moves beside its picture.
    void selectGift(kit::Button* sender);
    // Removes the pop-up from its superview.
    void close(kit::Button* sender = nullptr);
    // Sends the chosen gift (the game view wires what happens).
    void tip(kit::Button* sender = nullptr) {}
    // Seven coins fly from the coin icon to the point (the pop-up's coordinates).
    void flyCoinToPositon(const QPointF& point);

protected:
    kit::View* loadContentNib() override;

private:
    QVariantList m_giftIDArray;
    QList<qint64> m_slotGiftIDs;
    QString m_winResultText;
    quint64 m_winGoldCount = 0;
    qint64 m_selectedGiftID = 0;
    QPointer<kit::Label> m_winResultCountLabel;
    QPointer<kit::Label> m_winResultGoldCountLabel;
    QList<kit::ImageView*> m_giftIcons;
    QList<kit::Label*> m_giftPrices;
    QList<kit::Button*> m_giftButtons;
    QPointer<kit::ImageView> m_giftItemHighlight;
    QPointer<KXMainButton> m_tipButton;
    QPointer<kit::Button> m_closeButton;
    QPointer<kit::ImageView> m_coinIcon;
};
