#pragma once
#include "kit/ScrollView.h"
#include "kit/View.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <functional>

class KXMainButton;
class ZVGift;
class ZVGiftCell;
class ZVGiftListViewDelegate;
namespace kit {
class Button;
class Label;
class PageControl;
class Timer;
}

// The gift picker of the room: pages of 4 x 2 gifts, the balance, the recharge and send buttons, and the
// combo mode of gifts that may be sent in quick series (a combo button with a countdown whose border colour
// grows with the number of sends).
class ZVGiftListView : public kit::View, public kit::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRechargeTag = 100;
    static constexpr int kSendTag = 101;
    static constexpr int kColumns = 4;
    static constexpr int kRows = 2;
    static constexpr qreal kBarHeight = 40;
    static constexpr double kSlideSeconds = 0.25;
    // The picker's background: opaque, unlike the room's translucent bars.
    static constexpr QColor kPanelColor = QColor(18, 18, 22);
    static constexpr qreal kComboBorderWidth = 4;

    explicit ZVGiftListView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);
    ~ZVGiftListView() override;

    // Picker height by screen width: 320 -> 216, 375 -> 258, 414 -> 271, else 216.
    static qreal giftViewHeight(qreal screenWidth);
    // The combo border colour after n sends in a combo.
    static QColor comboColor(qint64 n);

    const QList<ZVGift*>& gifts() const { return m_gifts; }
    void setGifts(const QList<ZVGift*>& gifts);
    int selectIndex() const { return m_selectIndex; }
    // The selected gift, or nullptr when the index lies outside the list.
    ZVGift* selectedGift() const;
    void selectItem(int index);
    bool isShow() const { return m_isShow; }

    void refreshUserGold(qint64 gold);
    void show();
    void hide();

    void startComboTimer();
    void stopComboTimer();
    void updateComboTimer();
    void refreshTimeCombo(qint64 n);
    void refreshComboColor(qint64 n);
    void setComboViewHidden(bool hidden);
    bool comboRunning() const { return !m_comboTimer.isNull(); }
    qint64 comboCount() const { return m_comboCount; }
    qint64 giftCount() const { return m_giftCount; }

    void btnAction(kit::Button* button);
    void onCombo(kit::Button* button);

    ZVGiftListViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ZVGiftListViewDelegate* delegate) { m_delegate = delegate; }
    std::function<void(kit::Button* button)> didTapButtonBlock;

    kit::ScrollView* collectionView() const { return m_collectionView; }
    kit::PageControl* pageControl() const { return m_pageControl; }
    kit::Label* lblGold() const { return m_lblGold; }
    KXMainButton* btnSend() const { return m_btnSend; }
    KXMainButton* comboButton() const { return m_comboButton; }
    kit::Button* btnRecharge() const { return m_btnRecharge; }
    kit::Label* timeLabel() const { return m_timeLabel; }
    ZVGiftCell* cellAt(int index) const { return index >= 0 && index < m_cells.size() ? m_cells.at(index) : nullptr; }

    void scrollViewDidEndDecelerating(kit::ScrollView* scrollView) override;

protected:
    void layoutSubviews() override;

private:
    void reloadCells();

    QList<ZVGift*> m_gifts;
    QList<ZVGiftCell*> m_cells;
    int m_selectIndex = 0;
    bool m_isShow = false;
    ZVGiftListViewDelegate* m_delegate = nullptr;
    QPointer<kit::Timer> m_comboTimer;
    qint64 m_comboCount = 0;
    qint64 m_giftCount = 0;
    kit::ScrollView* m_collectionView = nullptr;
    kit::PageControl* m_pageControl = nullptr;
    kit::Label* m_lblGold = nullptr;
    KXMainButton* m_btnSend = nullptr;
    KXMainButton* m_comboButton = nullptr;
    kit::Button* m_btnRecharge = nullptr;
    kit::Label* m_timeLabel = nullptr;
    kit::View* m_layerTop = nullptr;
    kit::View* m_layerBottom = nullptr;
};
