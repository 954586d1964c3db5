#pragma once
#include "App/Views/UserView.h"
#include "kit/Button.h"
#include "kit/Label.h"
#include "kit/View.h"

#include <QPointer>
#include <functional>


// The live room's top bar, laid over the whole room: the anchor's round avatar, name and viewer count on a
// rounded label background at the top left, and the share and close buttons at the top right. A tap
// anywhere on the bar, on the avatar, on share or on close goes to its closure; the room decides.
//
// The close button stands turned by 45 degrees while the menu is closed and upright while it is open.
class LiveControlView : public kit::View {
    Q_OBJECT
public:
    static inline const QString kPeopleCountFormat = QStringLiteral("%1人");
    static inline const QString kCloseImage = QStringLiteral("live_close");
    static inline const QString kShareImage = QStringLiteral("live_share");
    static constexpr double kTurnSeconds = 0.25;
    static constexpr qreal kBarTop = 20;
    static constexpr qreal kBarHeight = 40;

    explicit LiveControlView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    UserView* userView() const { return m_userView; }
    kit::Label* lblName() const { return m_lblName; }
    kit::Label* lblPeopleCount() const { return m_lblPeopleCount; }
    kit::View* lblContainer() const { return m_lblContainer; }
    kit::Button* btnClose() const { return m_btnClose; }
    kit::Button* btnShare() const { return m_btnShare; }

    QString userName() const;
    void setUserName(const QString& name);
    qint64 peopleCount() const;
    // The count label shows "<count>人".
    void setPeopleCount(qint64 count);

    // Turns the close button to 45 degrees / back upright, each in 0.25 s.
    void startAnimate();
    void stopAnimate();

    // A tap on the bar: tapBackgroundBlock.
    void tapAction();
    // The close button: turns upright when turned and back when upright, then touchCloseButton.
    void btnAction();
    // The share button: shareAction.
    void shareButtonAction();

    std::function<void(LiveControlView* bar)> tapBackgroundBlock;
    std::function<void(LiveControlView* bar)> touchCloseButton;
    std::function<void(LiveControlView* bar)> showUserInfo;
    std::function<void(LiveControlView* bar)> shareAction;

    void layoutSubviews() override;

private:
    static void call(const std::function<void(LiveControlView*)>& closure, LiveControlView* bar);

    QPointer<UserView> m_userView;
    QPointer<kit::Label> m_lblName;
    QPointer<kit::Label> m_lblPeopleCount;
    QPointer<kit::View> m_lblContainer;
    QPointer<kit::Button> m_btnClose;
    QPointer<kit::Button> m_btnShare;
    qint64 m_peopleCount = 0;
};
