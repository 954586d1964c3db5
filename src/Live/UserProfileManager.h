#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class AlertContainerView;
class UserInfo;
class UserProfileView;
class UserProfileViewModel;
class ZVLiveItem;
namespace kit {
class View;
}

// Shows one user's card over the key window and carries out its buttons. A room screen and a ranking
// screen each keep one; the ranking screen's shows profiles only (setIsNotInLiveRoom).
class UserProfileManager : public QObject {
    Q_OBJECT
public:
    static inline const QString kOperationFailed = QStringLiteral("操作失败");
    static inline const QString kTryLater = QStringLiteral("请稍候再试");
    static inline const QString kReportSucceeded = QStringLiteral("举报成功");
    static inline const QString kReportFailed = QStringLiteral("举报失败");
    static constexpr qint64 kDropDelayMs = 250;
    // Height of the mask that hangs under the card.
    static constexpr qreal kMaskHeight = 60;

    Q_INVOKABLE explicit UserProfileManager(QObject* parent = nullptr);
    ~UserProfileManager() override;

    QString userID;
    QPointer<ZVLiveItem> liveItem;
    QPointer<UserInfo> userInfo;
    bool isNotInLiveRoom = false;

    // Loads the user with a HUD and, once loaded, drops the card in. A failed load takes the HUD down and
    // shows the server's text.
    Q_INVOKABLE void requestUserInfo(const QString& userId);
    // The card of the room's anchor: the item's follow flag drives the follow button.
    void requestUserInfoWithLiveItem(ZVLiveItem* item);
    Q_INVOKABLE void setIsNotInLiveRoom(bool notInLiveRoom) { isNotInLiveRoom = notInLiveRoom; }
    // The main button for who looks: ban or unban for the room's anchor, else follow or unfollow.
    void setupView();
    void showProfileView();
    // Closes an open card at once, and drops a card still loading (the room calls it when its live ends).
    Q_INVOKABLE void hideProfileView();

    UserProfileView* profileView();
    UserProfileViewModel* profileViewModel();
    kit::View* containerView();
    // The dimmed host of the open card (nullptr when none is open).
    AlertContainerView* host() const { return m_host; }

private:
    void bindViewAndViewModel();
    void mainButtonAction();
    void reportButtonAction();
    void closeByTap();
    // Sizes the container to the card as laid out now, with the mask under it.
    void layoutContainer();
    bool isBanned() const;
    // The error banner of a refused action: the server's text, or "try later" without one.
    static void showFailure(const QString& title, const QString& text);

    QPointer<UserProfileView> m_profileView;
    QPointer<UserProfileViewModel> m_profileViewModel;
    QPointer<kit::View> m_containerView;
    QPointer<kit::View> m_maskUnderCard;
    QPointer<AlertContainerView> m_host;
    bool m_loading = false;
    qreal m_dropDistance = 0;
};
