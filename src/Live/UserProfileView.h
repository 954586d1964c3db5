#pragma once
#include "Login/Model/UserInfo.h"
#include "kit/View.h"

#include <QPointer>

class KXMainButton;
class UserView;
namespace kit {
class ImageView;
class Label;
}

// The user card: avatar, name, ID, level, age, constellation, city, signature and, on an anchor's card,
// fans and charm; under them the action area with the main button (follow or ban) and, on an anchor's card,
// the report button at the top right. Which of these show depends on who is shown and who looks.
class UserProfileView : public kit::View {
    Q_OBJECT
public:
    static constexpr qreal kWidth = 250;
    static constexpr qreal kBottomHeight = 45;
    static constexpr qreal kBottomGap = 15;
    static constexpr int kReportTag = 500;
    static constexpr int kFollowTag = 501;
    static constexpr int kBanTag = 502;
    static inline const QString kFollow = QStringLiteral("关注");
    static inline const QString kUnfollow = QStringLiteral("取消关注");
    static inline const QString kBan = QStringLiteral("禁言");
    static inline const QString kUnban = QStringLiteral("解除禁言");
    static inline const QString kReport = QStringLiteral("举报");
    static inline const QString kFansFormat = QStringLiteral("粉丝: %1");
    static inline const QString kCharmFormat = QStringLiteral("魅力: %1");
    static inline const QString kSignatureFormat = QStringLiteral("个性签名: %1");
    static inline const QString kUnknown = UserInfo::kUnknownText;
    static inline const QString kConstellationMark = QStringLiteral("profile-xz");

    static UserProfileView* view();
    explicit UserProfileView(const QRectF& frame = QRectF(0, 0, kWidth, 300), kit::View* superview = nullptr);

    UserView* userView = nullptr;
    kit::Label* lblName = nullptr;
    kit::Label* lblID = nullptr;
    kit::ImageView* imgLvl = nullptr;
    kit::Label* lblAge = nullptr;
    kit::Label* lblCity = nullptr;
    kit::Label* lblSignature = nullptr;
    kit::Label* lblConstellation = nullptr;
    kit::Label* lblFans = nullptr;
    kit::Label* lblCharm = nullptr;
    KXMainButton* btnMain = nullptr;
    KXMainButton* btnReport = nullptr;
    kit::View* viewBottom = nullptr;

    UserInfo* userInfo() const { return m_userInfo; }
    // Fills the card from the record and lays it out for the shown user and the looking one.
    void setUserInfo(UserInfo* info);
    bool isNotInLiveRoom = false;

    // anchor: the card shows an anchor; isSelf: it is the logged-in user's own card.
    void reloadLayoutWithAnchor(bool anchor, bool isSelf);
    void refreshButtonTitleWithFollow(bool following);
    void refreshButtonTitleWithBan(bool banned);
    // The record's fans count one up (followed) or down, never below 0, shown in lblFans.
    void refreshFansNum(bool followed);

private:
    void refreshContent();
    void refreshMainButtonLook();

    QPointer<UserInfo> m_userInfo;
};
