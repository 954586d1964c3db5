/*
 * Shows the session user's avatar, nickname and level inside one tappable button, and the coin
 * balance inside a second, rounded button to its right. The constructor only builds the views.
 * bindTo attaches observers that write each changed session value into its view. layoutSubviews
 * places the balance first, so the user area takes whatever width is left. Taps reach the two
 * buttons because their inner views take no touches, and each button calls its callback only when
 * one is set.
 */
#include "Home/HomeNavHeaderView.h"

#include "App/Views/UserView.h"
#include "Login/Model/LoginModel.h"
#include "Utils/AppColor.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/KeyPathObserver.h"
#include "kit/Label.h"

HomeNavHeaderView::HomeNavHeaderView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    headerView = new kit::Button(QRectF(), this);
    // The lambda reads onHeaderTap at tap time, so the callback may be set or replaced after
    // construction; while it is unset, the tap does nothing.
    headerView->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) {
        if (onHeaderTap)
            onHeaderTap();
    }, this);
    userView = new UserView(QRectF(), headerView);
    userView->setBorderColor(Qt::white);
    // A tap on the avatar belongs to the user area.
    userView->setUserInteractionEnabled(false);
    lblName = new kit::Label(QRectF(), headerView);
    lblName->setFont(kit::Font::boldSystemFont(14));
    lblName->setTextColor(AppColor::mainBlackColor());
    lblName->setUserInteractionEnabled(false);
    imgLvl = new kit::ImageView(QRectF(), headerView);
    imgLvl->setContentMode(kit::ContentMode::ScaleAspectFit);
    imgLvl->setUserInteractionEnabled(false);

    goldView = new kit::Button(QRectF(), this);
    goldView->setBackgroundColor(QColor(0, 0, 0, 50));
    goldView->setCornerRadius(13, true);
    goldView->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) {
        if (onGoldTap)
            onGoldTap();
    }, this);
    m_coin = new kit::ImageView(kit::ImageCache::imageNamed(QStringLiteral("game_coin_icon")), goldView);
    m_coin->setUserInteractionEnabled(false);
    lblGold = new kit::Label(QRectF(), goldView);
    lblGold->setFont(kit::Font::boldSystemFont(14));
    lblGold->setTextColor(Qt::white);
    lblGold->setUserInteractionEnabled(false);
}

void HomeNavHeaderView::bindTo(LoginModel* session)
{
    // A null session binds nothing and leaves the views as they were.
    if (!session)
        return;
    kit::observeKeyPath(session, QStringLiteral("userInfo.basic_info.avstar"), this, [this](const QVariant& v) {
        userView->setImageURL(v.toString());
    });
    kit::observeKeyPath(session, QStringLiteral("userInfo.basic_info.nickname"), this, [this](const QVariant& v) {
        lblName->setText(v.toString());
        setNeedsLayout();
    });
    kit::observeKeyPath(session, QStringLiteral("userInfo.member_level"), this, [this](const QVariant& v) {
        imgLvl->setImage(kit::ImageCache::imageNamed(QStringLiteral("lv%1").arg(v.toString())));
    });
    // The session's one balance, in 64 bits: large balances must not wrap.
    SessionProvider::balance().unobserve(this);
    // Removing this view's earlier balance observer first keeps a single one when bindTo runs more
    // than once; new text can change the pill's width, hence the relayout.
    SessionProvider::balance().observe(this, [this](qint64 coins) {
        lblGold->setText(Tools::formattedCoinString(coins));
        setNeedsLayout();
    });
}

void HomeNavHeaderView::layoutSubviews()
{
    const QRectF b = bounds();
    const qreal h = b.height();
    lblGold->sizeToFit();
    // The pill is the label's fitted width plus 36, capped at 45% of the header: for a 375-wide
    // header and a 50-wide label it is min(168.75, 86) = 86, placed at x = 375 - 86 - 4 = 285 with
    // a height of 26, centred vertically.
    const qreal goldWidth = qMin<qreal>(b.width() * 0.45, lblGold->frame().width() + 36);
    goldView->setFrame(QRectF(b.width() - goldWidth - 4, (h - 26) / 2, goldWidth, 26));
    m_coin->setFrame(QRectF(6, 4, 18, 18));
    lblGold->setFrame(QRectF(28, 0, goldWidth - 32, 26));

    // The user area runs from x = 4 to 6 points short of the pill, so it depends on the pill
    // having been placed just above.
    headerView->setFrame(QRectF(4, 0, goldView->frame().left() - 10, h));
    // The avatar is 34 square unless the header is under 40 high; with h = 44 it sits at y = 5,
    // and the name and level stack to its right, above and below the vertical middle.
    const qreal avatar = qMin<qreal>(34, h - 6);
    userView->setFrame(QRectF(0, (h - avatar) / 2, avatar, avatar));
    const qreal textLeft = avatar + 8;
    lblName->setFrame(QRectF(textLeft, h / 2 - 19, headerView->frame().width() - textLeft, 20));
    imgLvl->setFrame(QRectF(textLeft, h / 2 + 2, 32, 16));
}
