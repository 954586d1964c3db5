#pragma once
#include "kit/View.h"

#include <QPointer>
#include <QRectF>

#include "Service/ChatMessage.h"
namespace kit {
class ImageView;
class Label;
class Timer;
}

// One of the room's two gift banners: who sent which gift and how many times in a row. It slides in from
// the left, counts up while the same sender's same gift keeps coming (pulsing the count) and hides 3 s
// after the last one.
class ZVGiftShowView : public kit::View {
    Q_OBJECT
public:
    static inline const QString kDetailFormat = QStringLiteral("送了1个%1");
    static inline const QString kCountFormat = QStringLiteral("X%1");
    static constexpr double kSlideSeconds = 0.25;
    static constexpr double kHideAfterSeconds = 3.0;
    static constexpr double kPulseSeconds = 0.2;
    static constexpr qreal kShownX = -25;
    static constexpr qreal kPillWidth = 230;
    static constexpr int kCountFontSize = 18;
    static constexpr qreal kLevelWidth = 16;
    static constexpr qreal kRowGap = 2;

    explicit ZVGiftShowView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    void setGift(ChatMessage* message);
    ChatMessage* gift() const { return m_gift; }
    int count() const { return m_count; }
    void setCount(int count) { m_count = count; }
    double timeInterval() const { return m_timeInterval; }
    bool isShow() const { return m_isShow; }

    // Moves the banner's place (where it slides in) to a new height, at once.
    void setHomeTop(qreal y);

    void show();
    void hide();
    void startAnimate();
    void delayAction();
    void _refreshCount();

    kit::View* container() const { return m_container; }
    kit::ImageView* imgLogo() const { return m_imgLogo; }
    kit::Label* lblName() const { return m_lblName; }
    kit::ImageView* imgLvl() const { return m_imgLvl; }
    kit::ImageView* imgGift() const { return m_imgGift; }
    kit::Label* lblDetail() const { return m_lblDetail; }
    kit::Label* lblCount() const { return m_lblCount; }

protected:
    void layoutSubviews() override;

private:
    void layoutTopRow();
    void scheduleHide(double seconds);

    QPointer<ChatMessage> m_gift;
    int m_count = 1;
    bool m_newSeries = false;
    double m_timeInterval = 0;
    bool m_isShow = false;
    QRectF m_originRect;
    QPointer<kit::Timer> m_hideTimer;
    kit::View* m_container = nullptr;
    kit::ImageView* m_imgLogo = nullptr;
    kit::Label* m_lblName = nullptr;
    kit::ImageView* m_imgLvl = nullptr;
    kit::ImageView* m_imgGift = nullptr;
    kit::Label* m_lblDetail = nullptr;
    kit::Label* m_lblCount = nullptr;
};
