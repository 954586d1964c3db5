/*
 * Builds the viewer's account header as a table cell. The constructor makes the avatar, nickname,
 * level image, coin button and recharge button. set_CellData fills them from the current session
 * and ties the coin title to the shared balance. layoutSubviews places them against the content
 * view's height. A recharge tap is forwarded to block_chongzhi_btn_click, which the holder of the
 * cell sets.
 */
#include "My/Account/ChongZhiHeadCell.h"

#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/AppColor.h"
#include "Utils/KXExtent.h"
#include "Utils/SessionProvider.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

ChongZhiHeadCell::ChongZhiHeadCell(const QString& reuseIdentifier) : VQTableViewCell(reuseIdentifier)
{
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::white);
    m_head = new kit::ImageView(QRectF(15, 17, 60, 60), contentView());
    m_head->setContentMode(kit::ContentMode::ScaleAspectFill);
    // A radius of 30 on a 60-point image makes it a circle.
    m_head->setCornerRadius(30, true);
    m_head->setBorderWidth(0);
    m_nickname = new kit::Label(QRectF(), contentView());
    m_nickname->setTextColor(QColor(51, 51, 51));
    m_level = new kit::ImageView(QRectF(), contentView());
    m_level->setContentMode(kit::ContentMode::ScaleAspectFit);
    m_goldBtn = new kit::Button(QRectF(), contentView());
    m_goldBtn->setTitleColor(AppColor::mainOrangeColor());
    m_goldBtn->titleLabel()->setFont(kit::Font::systemFont(15));
    m_goldBtn->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::Left);
    // The coin button only shows the balance and takes no touches.
    m_goldBtn->setUserInteractionEnabled(false);
    m_zuanshiBtn = new kit::Button(QRectF(), contentView());
    m_zuanshiBtn->setHidden(true);
    m_chongZhiBtn = new kit::Button(QRectF(), contentView());
    m_chongZhiBtn->setTitle(QStringLiteral("充值"));
    m_chongZhiBtn->setTitleColor(Qt::white);
    m_chongZhiBtn->setBackgroundColor(AppColor::mainColor());
    m_chongZhiBtn->titleLabel()->setFont(kit::Font::systemFont(15));
    QPointer<ChongZhiHeadCell> self(this);
    m_chongZhiBtn->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self && self->block_chongzhi_btn_click)
            self->block_chongzhi_btn_click();
    }, this);
}

void ChongZhiHeadCell::set_CellData()
{
    const LoginModel* session = SessionProvider::session();
    const UserInfo* user = session ? session->userInfo() : nullptr;
    const BasicInfo* basic = user ? user->basic_info() : nullptr;
    m_nickname->setFont(kit::Font::systemFont(15));
    m_nickname->setText(basic ? basic->nickname() : QString());
    // A missing record or a null avatar string shows the placeholder image instead of loading from
    // the web.
    if (!basic || basic->avstar().isNull())
        m_head->setImage(kit::ImageCache::imageNamed(KXExtent::kPlaceholder));
    else
        KXExtent::showWebImageWithURL(m_head, basic->avstar());
    m_goldBtn->setImage(kit::ImageCache::imageNamed(QStringLiteral("game_chips_icon")));
    m_goldBtn->setImageEdgeInsets(kit::EdgeInsets(0, -10, 0, 3));
    // The one balance of the session, whoever writes it and whichever record holds it.
    SessionProvider::balance().unobserve(this);
    // The callback holds a guarded pointer to the button, so a balance change after the button is
    // gone is ignored.
    QPointer<kit::Button> gold(m_goldBtn);
    SessionProvider::balance().observe(this, [gold](qint64 coins) {
        if (gold)
            gold->setTitle(QString::number(coins));
    });
    KXExtent::showLevelImageWithName(m_level, user ? user->member_level() : QString());
    m_chongZhiBtn->setCornerRadius(4, true);
}

void ChongZhiHeadCell::layoutSubviews()
{
    VQTableViewCell::layoutSubviews();
    const qreal w = contentView()->width();
    const qreal h = contentView()->height();
    // Centred vertically: with h = 94, the avatar's y is 17 and the recharge button's y is 31.
    m_head->setFrame(QRectF(15, (h - 60) / 2, 60, 60));
    // The nickname ends 4 points above the middle, and the level and coins start at or just below
    // it; the right 100 points stay free for the recharge button at w - 85.
    m_nickname->setFrame(QRectF(88, h / 2 - 26, w - 88 - 100, 22));
    m_level->setFrame(QRectF(88, h / 2 + 2, 36, 18));
    m_goldBtn->setFrame(QRectF(140, h / 2, w - 140 - 100, 24));
    m_chongZhiBtn->setFrame(QRectF(w - 85, (h - 32) / 2, 70, 32));
}
