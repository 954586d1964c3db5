#pragma once
#include "App/KXMainButton.h"
#include "kit/Label.h"
#include "kit/View.h"

#include <QPointer>
#include <functional>


// The view that covers the room when a live is over: a title, the live's duration and the back button.
// Back runs completionBlock, then the view takes itself off the screen.
class LiveFinishView : public kit::View {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("直播已结束");
    static inline const QString kBackTitle = QStringLiteral("返回");

    explicit LiveFinishView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    kit::Label* lblTitle() const { return m_lblTitle; }
    kit::Label* lblTime() const { return m_lblTime; }
    KXMainButton* btnBack() const { return m_btnBack; }

    QString time() const { return m_time; }
    // Shows the text with every digit 0 to 9 in the main colour; the other characters keep the label's style.
    void setTime(const QString& time);

    // The back button.
    void btnAction();
    std::function<void()> completionBlock;

    void layoutSubviews() override;

private:
    QPointer<kit::Label> m_lblTitle;
    QPointer<kit::Label> m_lblTime;
    QPointer<KXMainButton> m_btnBack;
    QString m_time;
};
