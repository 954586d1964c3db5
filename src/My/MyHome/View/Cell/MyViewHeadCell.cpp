/*
 * Fills and lays out the my page header from the session's user record. reloadData sets nickname,
 * id, avatar and, for viewers only, the level picture, then asks for layout so the nickname width
 * is measured again.
 */
#include "My/MyHome/View/Cell/MyViewHeadCell.h"

#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/AppColor.h"
#include "Utils/KXExtent.h"
#include "Utils/SessionProvider.h"

#include "kit/Font.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

MyViewHeadCell::MyViewHeadCell(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    setAccessoryType(kit::TableViewCellAccessoryType::DisclosureIndicator);
    kit::View* content = contentView();
    m_head = new kit::ImageView(QRectF(15, 0, kAvatarSide, kAvatarSide), content);
    m_head->setContentMode(kit::ContentMode::ScaleAspectFill);
    m_head->setCornerRadius(kAvatarSide / 2, true);
    m_head->setUserInteractionEnabled(true);
    // The handler is read at tap time, so MYViewController may assign it after the cell is built
    // or reused.
    m_tap = new kit::TapGestureRecognizer([this](kit::GestureRecognizer*) {
        if (blockMyViewHeadClick)
            blockMyViewHeadClick();
    });
    m_head->addGestureRecognizer(m_tap);
    m_nickname = new kit::Label(QRectF(), content);
    m_nickname->setFont(kit::Font::systemFont(15));
    m_nickname->setTextColor(AppColor::mainBlackColor());
    m_info = new kit::Label(QRectF(), content);
    m_info->setFont(kit::Font::systemFont(13));
    m_info->setTextColor(AppColor::mainLightGrayColor());
    m_level = new kit::ImageView(QRectF(0, 0, 22, 12), content);
    m_label = new kit::Label(QRectF(), content);
}

void MyViewHeadCell::reloadData(const QVariant&)
{
    const LoginModel* session = SessionProvider::session();
    const UserInfo* user = session ? session->userInfo() : nullptr;
    const BasicInfo* basic = user ? user->basic_info() : nullptr;
    m_nickname->setText(basic ? basic->nickname() : QString());
    // With no record the label shows the "ID: " prefix with nothing after it.
    m_info->setText(QStringLiteral("ID: %1").arg(user ? user->member_id() : QString()));
    KXExtent::showWebImageWithURL(m_head, basic ? basic->avstar() : QString());
    const bool anchor = SessionProvider::isAnchor();
    // Hidden state is set on every reload, so a reused cell follows the current role.
    m_level->setHidden(anchor);
    if (!anchor)
        KXExtent::showLevelImageWithName(m_level, user ? user->member_level() : QString());
    setNeedsLayout();
}

void MyViewHeadCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const qreal w = contentView()->width(), h = contentView()->height();
    m_head->setFrame(QRectF(15, (h - kAvatarSide) / 2, kAvatarSide, kAvatarSide));
    const qreal x = 15 + kAvatarSide + 12;
    // The nickname gets its fitted width but never more than leaves 40 points for the gap and
    // level picture; with a 375-wide view x is 87 and the cap is 248.
    const qreal nameW = std::min(m_nickname->sizeThatFits(QSizeF(w, 20)).width(), std::max<qreal>(0, w - x - 40));
    m_nickname->setFrame(QRectF(x, h / 2 - 22, nameW, 20));
    // The level picture follows the name's actual width, 6 points after it.
    m_level->setFrame(QRectF(x + nameW + 6, h / 2 - 18, 22, 12));
    m_info->setFrame(QRectF(x, h / 2 + 4, std::max<qreal>(0, w - x - 10), 18));
}
