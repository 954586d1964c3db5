/*
 * Builds the anchor's summary row in two columns whose captions are buttons, tagged 1 and 2 on the
 * left and 5 and 6 on the right, so taps give "1" or "3" and never "2". One instance serves either
 * the fans and charm row or the live time row, chosen by the argument to reloadData, which
 * rewrites captions, pictures and values on every call.
 */
#include "My/MyHome/View/Cell/MyViewContentCell3.h"

#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/AppColor.h"
#include "Utils/HMTool.h"
#include "Utils/SessionProvider.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/Label.h"

namespace MyViewContentCell3Detail {

// Grey 13-point caption button carrying its tap tag.
kit::Button* captionButton(const QString& title, int tag, kit::View* parent)
{
    auto* button = new kit::Button(QRectF(), parent);
    button->setTag(tag);
    button->setTitle(title);
    button->setTitleColor(AppColor::mainLightGrayColor());
    button->titleLabel()->setFont(kit::Font::systemFont(13));
    return button;
}

// A caption with its picture, or a plain one without.
void showCaption(kit::Button* button, const QString& title, const QString& picture = QString())
{
    button->setTitle(title);
    // An empty picture clears both the image and its inset, so a cell reused from the live time
    // row loses them.
    button->setImage(picture.isEmpty() ? QImage() : kit::ImageCache::imageNamed(picture));
    button->setImageEdgeInsets(picture.isEmpty() ? kit::EdgeInsets() : kit::EdgeInsets(0, 0, 0, 5));
}

} // namespace MyViewContentCell3Detail

MyViewContentCell3::MyViewContentCell3(const QString& reuseIdentifier) : MySummaryCell(reuseIdentifier)
{
    using namespace MyViewContentCell3Detail;
    kit::View* content = contentView();
    m_fansBtn = captionButton(kFansCaption, 1, content);
    m_guanzhuNum = new kit::Label(QRectF(), content);
    m_guanzhuNum->setTag(2);
    m_guanzhuNum->setTextAlignment(kit::TextAlignment::Center);
    m_guanzhuNum->setFont(kit::Font::boldSystemFont(16));
    m_guanzhuNum->setTextColor(AppColor::mainColor());
    m_moenyBtn = captionButton(kCharmCaption, 5, content);
    m_moneyNum = new kit::Button(QRectF(), content);
    m_moneyNum->setTag(6);
    m_moneyNum->titleLabel()->setFont(kit::Font::boldSystemFont(16));
    m_moneyNum->setTitleColor(AppColor::mainColor());
    for (kit::View* view : std::initializer_list<kit::View*>{m_fansBtn, m_guanzhuNum, m_moenyBtn, m_moneyNum})
        makeTappable(view);
}

void MyViewContentCell3::reloadData(const QVariant& data)
{
    const LoginModel* session = SessionProvider::session();
    const UserInfo* user = session ? session->userInfo() : nullptr;
    m_guanzhuNum->setText(user ? user->fans_number() : QString());
    // The right value is built from the record's member_lucky_key with the charm suffix; with no
    // record it shows the suffix alone.
    m_moneyNum->setTitle(QStringLiteral("%1魅力").arg(user ? user->member_lucky_key() : QString()));
    using MyViewContentCell3Detail::showCaption;
    // The table reuses one cell for both rows: the captions are set every time.
    if (data.toString() != kLiveTime) {
        showCaption(m_fansBtn, kFansCaption);
        showCaption(m_moenyBtn, kCharmCaption);
        return;
    }
    // Both columns' values are overwritten with times formatted from the record's seconds, so the
    // fans and charm text set above never shows in this row.
    showCaption(m_moenyBtn, QStringLiteral("总共直播"), QStringLiteral("allLiveImg"));
    showCaption(m_fansBtn, QStringLiteral("本月直播"), QStringLiteral("monthLiveImg"));
    m_guanzhuNum->setText(HMTool::TimeformatFromSeconds(user ? user->live_month_time() : QString()));
    m_moneyNum->setTitle(HMTool::TimeformatFromSeconds(user ? user->live_total_time() : QString()));
}

void MyViewContentCell3::layoutSubviews()
{
    MySummaryCell::layoutSubviews();
    layoutColumns({{m_fansBtn, m_guanzhuNum}, {m_moenyBtn, m_moneyNum}});
}
