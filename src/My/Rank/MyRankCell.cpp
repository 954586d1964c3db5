/*
 * Shows the signed-in user's own standing in a leaderboard row. The constructor builds the place
 * block from RankCellLayout with its caption and place labels, then the tappable avatar, the "我"
 * label and the caption and amount labels. configCellWith fills these from its arguments and the
 * session's user. layoutSubviews positions everything from RankCellLayout's block width and avatar
 * side.
 */
#include "My/Rank/MyRankCell.h"

#include "App/Views/UserView.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/Rank/RankCellLayout.h"
#include "Utils/AppColor.h"
#include "Utils/SessionProvider.h"

#include "kit/Font.h"
#include "kit/GestureRecognizer.h"
#include "kit/Label.h"

MyRankCell::MyRankCell(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    kit::View* content = contentView();
    content->setBackgroundColor(QColor(250, 253, 253));
    m_placeBlock = RankCellLayout::addPlaceBlock(content);
    m_lblRankTitle = new kit::Label(QRectF(), m_placeBlock);
    m_lblRankTitle->setText(QStringLiteral("我的排名"));
    m_lblRankTitle->setFont(kit::Font::systemFont(12));
    m_lblRankTitle->setTextColor(AppColor::mainLightGrayColor());
    m_lblRankTitle->setTextAlignment(kit::TextAlignment::Center);
    m_lblRank = new kit::Label(QRectF(), m_placeBlock);
    m_lblRank->setFont(kit::Font::boldSystemFont(16));
    m_lblRank->setTextColor(AppColor::mainLightOrangeColor());
    m_lblRank->setTextAlignment(kit::TextAlignment::Center);
    m_lblRank->setAdjustsFontSizeToFitWidth(true);

    m_userView = new UserView(QRectF(0, 0, RankCellLayout::kAvatarSide, RankCellLayout::kAvatarSide), content);
    m_userView->setUserInteractionEnabled(true);
    // A tap runs userIconTaped only if it is set, so assigning it after construction is enough;
    // while it is unset, the tap does nothing.
    m_userView->addGestureRecognizer(new kit::TapGestureRecognizer([this](kit::GestureRecognizer*) {
        if (userIconTaped)
            userIconTaped();
    }));

    m_lblMe = new kit::Label(QRectF(), content);
    m_lblMe->setText(QStringLiteral("我"));
    m_lblMe->setFont(kit::Font::systemFont(15));
    m_lblMe->setTextColor(AppColor::mainBlackColor());
    m_lblType = new kit::Label(QRectF(), content);
    m_lblType->setFont(kit::Font::systemFont(12));
    m_lblType->setTextColor(AppColor::mainLightGrayColor());
    m_lblNum = new kit::Label(QRectF(), content);
    m_lblNum->setFont(kit::Font::boldSystemFont(15));
    m_lblNum->setTextColor(AppColor::mainOrangeColor());
}

void MyRankCell::configCellWith(qint64 place, qint64 amount, const QString& title)
{
    m_userView->setBorderColor(Qt::white);
    const LoginModel* session = SessionProvider::session();
    const UserInfo* user = session ? session->userInfo() : nullptr;
    // With no session, no user or no basic info, the avatar gets an empty URL.
    m_userView->setImageURL(user && user->basic_info() ? user->basic_info()->avstar() : QString());
    // A place of -1 shows kNotRanked; any other number, 0 included, shows as "NO.n", so 7 gives
    // "NO.7".
    m_lblRank->setText(place == -1 ? kNotRanked : QStringLiteral("NO.%1").arg(place));
    m_lblNum->setText(QString::number(amount));
    m_lblType->setText(title);
}

void MyRankCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const qreal w = contentView()->width(), h = contentView()->height();
    // For example, with block width 60, avatar side 44 and row width 375, the text starts at 116,
    // "我" takes 40 points, and the caption and amount start at 156 with width 375 - 15 - 156 =
    // 204, never below 0.
    const qreal block = RankCellLayout::placeBlockWidth();
    m_placeBlock->setFrame(QRectF(0, 0, block, h));
    m_lblRankTitle->setFrame(QRectF(0, h / 2 - 22, block, 18));
    m_lblRank->setFrame(QRectF(6, h / 2, block - 12, 22));
    const qreal side = RankCellLayout::kAvatarSide;
    m_userView->setFrame(QRectF(block, (h - side) / 2, side, side));
    const qreal textX = block + side + 12;
    m_lblMe->setFrame(QRectF(textX, (h - 20) / 2, 40, 20));
    const qreal amountW = std::max<qreal>(0, w - 15 - (textX + 40));
    m_lblType->setFrame(QRectF(textX + 40, h / 2 - 22, amountW, 18));
    // Alignment is set on every layout pass, and both labels right-align to the same edge, 15
    // points from the right.
    m_lblType->setTextAlignment(kit::TextAlignment::Right);
    m_lblNum->setFrame(QRectF(textX + 40, h / 2 + 2, amountW, 20));
    m_lblNum->setTextAlignment(kit::TextAlignment::Right);
}
