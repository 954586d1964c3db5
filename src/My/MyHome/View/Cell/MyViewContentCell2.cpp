/*
 * Builds the viewer's summary row: three columns, follows, lucky keys and coins, each a caption
 * over a value tagged 1 to 6, so MySummaryCell maps a tap on either part of a column to "1", "2"
 * or "3". Follows and keys are refreshed by reloadData from the session's user record, while the
 * coin count is pushed by the balance observer and never touched by reloadData.
 */
#include "My/MyHome/View/Cell/MyViewContentCell2.h"

#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/AppColor.h"
#include "Utils/SessionProvider.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/Label.h"

namespace MyViewContentCell2Detail {

// Grey 13-point centred caption carrying the tag that decides its tap value.
kit::Label* caption(const QString& text, int tag, kit::View* parent)
{
    auto* label = new kit::Label(QRectF(), parent);
    label->setText(text);
    label->setTag(tag);
    label->setFont(kit::Font::systemFont(13));
    label->setTextColor(AppColor::mainLightGrayColor());
    label->setTextAlignment(kit::TextAlignment::Center);
    return label;
}

// Orange bold value drawn beside a picture, carrying its tap tag.
kit::Button* amount(const QString& picture, int tag, kit::View* parent)
{
    auto* button = new kit::Button(QRectF(), parent);
    button->setTag(tag);
    button->setImage(kit::ImageCache::imageNamed(picture));
    button->setImageEdgeInsets(kit::EdgeInsets(0, 0, 0, 5));
    button->setTitleColor(AppColor::mainOrangeColor());
    button->titleLabel()->setFont(kit::Font::boldSystemFont(16));
    return button;
}

} // namespace MyViewContentCell2Detail

MyViewContentCell2::MyViewContentCell2(const QString& reuseIdentifier) : MySummaryCell(reuseIdentifier)
{
    using namespace MyViewContentCell2Detail;
    kit::View* content = contentView();
    m_guanzhuLabel = caption(QStringLiteral("关注"), 1, content);
    m_guanzhuNum = caption(QString(), 2, content);
    // The follows value reuses the caption helper for its tag and centring, then takes the bold
    // value style.
    m_guanzhuNum->setFont(kit::Font::boldSystemFont(16));
    m_guanzhuNum->setTextColor(AppColor::mainColor());
    m_keyLabel = caption(QStringLiteral("钥匙"), 3, content);
    m_keyNum = amount(QStringLiteral("prize_key_icon1"), 4, content);
    m_moneyLabel = caption(QStringLiteral("金币"), 5, content);
    m_moneyNum = amount(QStringLiteral("game_chips_icon"), 6, content);
    // The coins follow the session's one balance for as long as the cell lives.
    SessionProvider::balance().observe(this, [button = m_moneyNum](qint64 coins) {
        button->setTitle(QString::number(coins));
    });
    for (kit::View* view : std::initializer_list<kit::View*>{m_guanzhuLabel, m_guanzhuNum, m_keyLabel, m_keyNum,
                                                             m_moneyLabel, m_moneyNum})
        makeTappable(view);
}

void MyViewContentCell2::reloadData(const QVariant&)
{
    const LoginModel* session = SessionProvider::session();
    const UserInfo* user = session ? session->userInfo() : nullptr;
    const QString follows = user ? user->follower_number() : QString();
    // An empty or missing follows count shows as "0"; the key count has no such fallback and may
    // be blank.
    m_guanzhuNum->setText(follows.isEmpty() ? QStringLiteral("0") : follows);
    m_keyNum->setTitle(user ? user->member_lucky_key() : QString());
}

void MyViewContentCell2::layoutSubviews()
{
    MySummaryCell::layoutSubviews();
    // Order sets position: follows left, keys middle, coins right.
    layoutColumns({{m_guanzhuLabel, m_guanzhuNum}, {m_keyLabel, m_keyNum}, {m_moneyLabel, m_moneyNum}});
}
