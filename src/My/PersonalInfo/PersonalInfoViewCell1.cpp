/*
 * Shows the signed-in user's avatar as a round picture in the profile's first row. The constructor
 * places it once, and reloadData refills it from the session.
 */
#include "My/PersonalInfo/PersonalInfoViewCell1.h"

#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/KXExtent.h"
#include "Utils/SessionProvider.h"

#include "kit/Application.h"
#include "kit/ImageView.h"

PersonalInfoViewCell1::PersonalInfoViewCell1(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    const qreal screenWidth = kit::Application::shared().screenSize().width();
    m_userImage = new kit::ImageView(QRectF(screenWidth - 90, 10, kSide, kSide), contentView());
    m_userImage->setContentMode(kit::ContentMode::ScaleAspectFill);
    // A radius of half the side (27.5 of 55 points) turns the square into a circle.
    m_userImage->setCornerRadius(kSide / 2, true);
    m_userImage->setUserInteractionEnabled(true);
}

void PersonalInfoViewCell1::reloadData()
{
    const LoginModel* session = SessionProvider::session();
    const UserInfo* user = session ? session->userInfo() : nullptr;
    // A missing session, user or basic record gives an empty address.
    const QString avatar = user && user->basic_info() ? user->basic_info()->avstar() : QString();
    KXExtent::showWebImageWithURL(m_userImage, avatar);
}
