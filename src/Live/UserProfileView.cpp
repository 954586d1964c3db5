/*
 * Builds the user card as fixed-position rows under an avatar, then fills them from a UserInfo and
 * re-lays itself out. refreshContent writes the text and, once member type and id are both known,
 * reloadLayoutWithAnchor shows or hides the level badge, fans, charm, report button and bottom
 * action bar and resizes the card to fit. The card refreshes on three of the record's change
 * signals. The main button's tag and title are set from outside through the follow and ban refresh
 * methods, and refreshFansNum adjusts the shown fan count locally after a follow change.
 */
#include "Live/UserProfileView.h"

#include "App/DataCenter.h"
#include "App/KXMainButton.h"
#include "App/Views/UserView.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/UserInfo.h"
#include "Utils/AppColor.h"
#include "Utils/ImageEffects.h"
#include "Utils/Tools.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>

namespace UserProfileViewDetail {

constexpr qreal kInset = 20;
constexpr qreal kLineHeight = 20;
// Rows start at y 95 and step by 24, so row n sits at 95 + 24n. That puts ID at 119, age and
// constellation at 143, city at 167, signature at 191, and fans and charm at 215, with the last
// row ending at 235.
constexpr qreal kLineStep = 24;
constexpr qreal kAvatarSize = 70;

QString span(const QString& text, const QColor& color)
{
    // The text is HTML-escaped, so values that contain < or & show as typed. The colour goes in as
    // its #rrggbb name.
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color.name(), text.toHtmlEscaped());
}

// A grey caption followed by a value in its own colour.
QTextDocumentFragment captioned(const QString& caption, const QString& value, const QColor& valueColor)
{
    return QTextDocumentFragment::fromHtml(span(caption, AppColor::mainLightGrayColor()) + span(value, valueColor));
}

// The constellation line: the mark "profile-xz" at its own size, then the captioned sign.
QTextDocumentFragment constellationLine(const QString& sign)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // When the mark image is missing, the line is only the captioned sign, with no leading gap.
    const QImage mark = kit::ImageCache::imageNamed(UserProfileView::kConstellationMark);
    if (!mark.isNull()) {
        QTextImageFormat image;
        image.setName(UserProfileView::kConstellationMark);
        // The image is sized in device-independent pixels, so a high-DPI asset shows at its
        // logical size.
        const QSizeF size = mark.deviceIndependentSize();
        image.setWidth(size.width());
        image.setHeight(size.height());
        image.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        cursor.insertImage(image);
        cursor.insertText(QStringLiteral(" "));
    }
    cursor.insertFragment(captioned(QStringLiteral("星座: "), sign, AppColor::mainPurpleColor()));
    return QTextDocumentFragment(&document);
}

QString loggedInMemberId()
{
    LoginModel* login = DataCenter::sharedInstance()->loginModel();
    UserInfo* me = login ? login->userInfo() : nullptr;
    // Empty when no one is logged in. Because refreshContent compares only non-empty ids, isSelf
    // is then false.
    return me ? me->member_id() : QString();
}

} // namespace UserProfileViewDetail

using namespace UserProfileViewDetail;

UserProfileView* UserProfileView::view()
{
    return new UserProfileView();
}

UserProfileView::UserProfileView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    setBackgroundColor(Qt::white);
    setCornerRadius(6);
    setClipsToBounds(true);
    const qreal w = frame.width();
    const qreal textWidth = w - 2 * kInset;

    // The subviews are placed from the constructor's frame width; only viewBottom's width is read
    // again later. For example, with width 300 the avatar spans x 115 to 185.
    userView = new UserView(QRectF((w - kAvatarSize) / 2, 15, kAvatarSize, kAvatarSize), this);
    userView->setBorderColor(Qt::white);
    lblName = new kit::Label(QRectF(kInset, 95, textWidth - 40, kLineHeight), this);
    lblName->setTextColor(AppColor::mainBlackColor());
    lblName->setFont(kit::Font::boldSystemFont(15));
    imgLvl = new kit::ImageView(QRectF(w - kInset - 36, 97, 36, 16), this);
    lblID = new kit::Label(QRectF(kInset, 95 + kLineStep, textWidth, kLineHeight), this);
    lblAge = new kit::Label(QRectF(kInset, 95 + 2 * kLineStep, textWidth / 2, kLineHeight), this);
    lblConstellation = new kit::Label(QRectF(kInset + textWidth / 2, 95 + 2 * kLineStep, textWidth / 2, kLineHeight), this);
    lblCity = new kit::Label(QRectF(kInset, 95 + 3 * kLineStep, textWidth, kLineHeight), this);
    lblSignature = new kit::Label(QRectF(kInset, 95 + 4 * kLineStep, textWidth, kLineHeight), this);
    lblSignature->setTextColor(AppColor::mainLightGrayColor());
    lblFans = new kit::Label(QRectF(kInset, 95 + 5 * kLineStep, textWidth / 2, kLineHeight), this);
    lblCharm = new kit::Label(QRectF(kInset + textWidth / 2, 95 + 5 * kLineStep, textWidth / 2, kLineHeight), this);
    for (kit::Label* label : {lblID, lblAge, lblConstellation, lblCity, lblSignature, lblFans, lblCharm})
        label->setFont(kit::Font::systemFont(12));
    for (kit::Label* label : {lblFans, lblCharm})
        label->setTextColor(AppColor::mainBlackColor());

    // The report button sits in the top-right corner, 10 in from the right edge.
    btnReport = new KXMainButton(QRectF(w - 50, 10, 40, 22), this);
    btnReport->setTag(kReportTag);
    btnReport->setTitle(kReport);
    btnReport->setTitleColor(AppColor::mainLightGrayColor());
    btnReport->titleLabel()->setFont(kit::Font::systemFont(12));

    // viewBottom starts at the top here; reloadLayoutWithAnchor moves it under the last visible
    // row.
    viewBottom = new kit::View(QRectF(0, 0, w, kBottomHeight), this);
    btnMain = new KXMainButton(QRectF(kInset, 5, textWidth, kBottomHeight - 10), viewBottom);
    btnMain->setupDefaultCorner();
    btnMain->setTitleColor(Qt::white);
    // Until a record with both a type and an id arrives, the card uses the non-anchor, not-self
    // layout.
    reloadLayoutWithAnchor(false, false);
}

void UserProfileView::setUserInfo(UserInfo* info)
{
    // The previous record's signals are disconnected so it can no longer refresh this card.
    if (m_userInfo)
        disconnect(m_userInfo, nullptr, this, nullptr);
    m_userInfo = info;
    if (info) {
        // Type and id decide the layout, and fans the count. Changes to other fields show only on
        // the next refresh.
        for (auto changed : {&UserInfo::member_typeChanged, &UserInfo::member_idChanged})
            connect(info, changed, this, &UserProfileView::refreshContent);
        connect(info, &UserInfo::fans_numberChanged, this, &UserProfileView::refreshContent);
    }
    refreshContent();
}

void UserProfileView::refreshContent()
{
    UserInfo* info = m_userInfo;
    if (!info)
        return;
    BasicInfo* basic = info->basic_info();
    userView->setImageURL(basic ? basic->avstar() : QString());
    lblName->setText(basic ? basic->nickname() : QString());
    lblID->setAttributedText(captioned(QStringLiteral("ID: "), info->member_id(), AppColor::mainBlackColor()));
    imgLvl->setImageNamed(QStringLiteral("lv%1").arg(info->member_level()));
    const QString birth = info->member_birth();
    // An unknown birthday shows the unknown text for both age and sign. A known birthday whose age
    // cannot be worked out shows an unknown age, but its sign still comes from Tools.
    const bool unknown = UserInfo::isUnknown(birth);
    const std::optional<int> age = unknown ? std::nullopt : Tools::ageFromBirthday(birth);
    lblAge->setAttributedText(captioned(QStringLiteral("年龄: "), age ? QString::number(*age) : kUnknown,
                                        AppColor::mainPurpleColor()));
    lblConstellation->setAttributedText(constellationLine(unknown ? kUnknown : Tools::constellationWithBirthday(birth)));
    const QString city = info->member_city();
    lblCity->setAttributedText(
        captioned(QStringLiteral("城市: "), UserInfo::isUnknown(city) ? kUnknown : city, AppColor::mainBlackColor()));
    const QString sign = info->member_sign();
    lblSignature->setText(kSignatureFormat.arg(sign.isEmpty() ? UserInfo::kNoSignatureText : sign));
    lblFans->setText(kFansFormat.arg(info->fans_number()));
    lblCharm->setText(kCharmFormat.arg(info->member_lucky_key()));
    // The layout stays as it is until type and id are both non-empty. Type "1" counts as an
    // anchor.
    if (!info->member_type().isEmpty() && !info->member_id().isEmpty())
        reloadLayoutWithAnchor(info->member_type() == QLatin1String("1"), info->member_id() == loggedInMemberId());
}

void UserProfileView::reloadLayoutWithAnchor(bool anchor, bool isSelf)
{
    const bool roomHost = DataCenter::sharedInstance()->isHost();
    // The bottom bar appears only in a live room, only on someone else's card, and only on an
    // anchor's card or when the logged-in user hosts the room. The report button appears only on
    // another person's anchor card inside a room.
    const bool actions = !isNotInLiveRoom && !isSelf && (anchor || roomHost);
    imgLvl->setHidden(anchor);
    btnReport->setHidden(isNotInLiveRoom || !anchor || isSelf);
    lblFans->setHidden(!anchor);
    lblCharm->setHidden(!anchor);
    viewBottom->setHidden(!actions);
    const kit::View* above = anchor ? static_cast<kit::View*>(lblFans) : lblSignature;
    const qreal top = above->frame().bottom() + kBottomGap;
    const qreal bottomHeight = actions ? kBottomHeight : 0;
    viewBottom->setFrame(QRectF(0, top, width(), bottomHeight));
    // Example: an anchor card with actions puts the bar at 235 + kBottomGap, and the card ends at
    // that plus kBottomHeight + 5. Without actions, the card ends at the gap below its last
    // visible row.
    setFrame(QRectF(frame().topLeft(), QSizeF(width(), top + bottomHeight + (actions ? 5 : 0))));
}

void UserProfileView::refreshMainButtonLook()
{
    // Follow and ban titles share one orange image, sized to the button's current bounds.
    btnMain->setBackgroundImage(ImageEffects::imageFromColor(AppColor::mainOrangeColor(), btnMain->bounds().size()));
}

void UserProfileView::refreshButtonTitleWithFollow(bool following)
{
    btnMain->setTag(kFollowTag);
    btnMain->setTitle(following ? kUnfollow : kFollow);
    refreshMainButtonLook();
}

void UserProfileView::refreshButtonTitleWithBan(bool banned)
{
    btnMain->setTag(kBanTag);
    btnMain->setTitle(banned ? kUnban : kBan);
    refreshMainButtonLook();
}

void UserProfileView::refreshFansNum(bool followed)
{
    if (!m_userInfo)
        return;
    // The count is parsed from its string, and a non-number counts as 0; the result never drops
    // below 0. For example, "12" after a follow becomes "13", while "0" after an unfollow stays
    // "0".
    const qint64 fans = qMax<qint64>(0, m_userInfo->fans_number().toLongLong() + (followed ? 1 : -1));
    m_userInfo->setFans_number(QString::number(fans));
    lblFans->setText(kFansFormat.arg(m_userInfo->fans_number()));
}
