/*
 * Builds and lays out one recharge package row. The constructor creates the picture, the two
 * labels and an outlined price button inside the content view. set_data fills them from one
 * package dictionary, and layoutSubviews places them against the cell's current size, so the same
 * cell fits any row height.
 */
#include "My/ChongZhi/ChongZhiTableViewCell.h"

#include "My/ChongZhi/RechargeItemDict.h"
#include "Login/Model/LoginModel.h"
#include "Utils/AppColor.h"
#include "Utils/SessionProvider.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QUrl>

ChongZhiTableViewCell::ChongZhiTableViewCell(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    // Every subview is a child of the content view. Apart from the picture, the frames given here
    // are empty until layoutSubviews runs.
    kit::View* content = contentView();
    m_imagView = new kit::ImageView(QRectF(15, 10, 45, 45), content);
    m_imagView->setContentMode(kit::ContentMode::ScaleAspectFit);
    m_zuanshiLabel = new kit::Label(QRectF(), content);
    m_zuanshiLabel->setFont(kit::Font::boldSystemFont(17));
    m_zuanshiLabel->setTextColor(QColor(51, 51, 51));
    m_youhuiLable = new kit::Label(QRectF(), content);
    m_youhuiLable->setFont(kit::Font::systemFont(13));
    m_youhuiLable->setTextColor(QColor(153, 153, 153));
    m_jiageBtn = new kit::Button(QRectF(), content);
    m_jiageBtn->setTitleColor(AppColor::mainOrangeColor());
    m_jiageBtn->titleLabel()->setFont(kit::Font::systemFont(15));
    m_jiageBtn->setBorder(AppColor::mainOrangeColor(), 1);
    m_jiageBtn->setCornerRadius(4);
    // The row's tap goes to the table.
    m_jiageBtn->setUserInteractionEnabled(false);
}

void ChongZhiTableViewCell::set_data(const QVariantMap& dic)
{
    const LoginModel* session = SessionProvider::session();
    // The picture path is appended to the session's res_url; without a session the path alone
    // becomes the URL. kPlaceholder names the image passed as the placeholder.
    const QString url = (session ? session->res_url : QString()) + dic.value(RechargeItemDict::kImage).toString();
    m_imagView->setImageWithURL(QUrl(url), kit::ImageCache::imageNamed(kPlaceholder));
    m_zuanshiLabel->setText(dic.value(RechargeItemDict::kZuanshi).toString());
    m_youhuiLable->setText(dic.value(RechargeItemDict::kYouhui).toString());
    m_jiageBtn->setTitle(dic.value(RechargeItemDict::kPrice).toString());
}

void ChongZhiTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const qreal w = contentView()->width();
    const qreal h = contentView()->height();
    // Each frame is centred on the row's height. For h = 65 the picture sits at y 10, the coins
    // line at 11.5, the second line at 35.5 and the 80-wide button at 17.5. The labels end at w -
    // 100, 5 points left of the button, which starts at w - 95 and keeps 15 points to the right
    // edge.
    m_imagView->setFrame(QRectF(15, (h - 45) / 2, 45, 45));
    m_zuanshiLabel->setFrame(QRectF(72, h / 2 - 21, w - 72 - 100, 22));
    m_youhuiLable->setFrame(QRectF(72, h / 2 + 3, w - 72 - 100, 18));
    m_jiageBtn->setFrame(QRectF(w - 95, (h - 30) / 2, 80, 30));
}
