// Pictures of the account and wallet screens: the payment method icons, the modal back arrow, the package
// placeholder and the income help mark.
#include "Paint.h"
#include "Registry.h"

#include <QPainterPath>

namespace WalletPicturesDetail {

using namespace assetgen;

// The tile is inset by 1 unit on each side, and its corner radius is 22% of the width; a 44 × 44
// picture gets a 42 × 42 tile with radius ≈9.7.
void roundedTile(QPainter& p, const QSizeF& s, const QColor& top, const QColor& bottom)
{
    fillRoundedVertical(p, QRectF(QPointF(1, 1), s - QSizeF(2, 2)), s.width() * 0.22, top, bottom);
}

void drawAlipay(QPainter& p, const QSizeF& s)
{
    roundedTile(p, s, QColor(32, 160, 240), QColor(0, 120, 215));
    p.setPen(Qt::white);
    // The font size is 55% of the height, truncated; at 44 that is 24.
    p.setFont(uiFont(int(s.height() * 0.55), QFont::Bold));
    p.drawText(QRectF(QPointF(0, 0), s), Qt::AlignCenter, QStringLiteral("支"));
}

void drawWeChat(QPainter& p, const QSizeF& s)
{
    roundedTile(p, s, QColor(80, 210, 90), QColor(30, 170, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const qreal w = s.width();
    // Two overlapping speech bubbles, the second lighter. The two eyes are drawn on the first
    // bubble in the tile's darker green.
    p.drawEllipse(QRectF(w * 0.16, w * 0.24, w * 0.46, w * 0.38));
    p.setBrush(QColor(235, 250, 235));
    p.drawEllipse(QRectF(w * 0.4, w * 0.42, w * 0.42, w * 0.34));
    p.setBrush(QColor(30, 170, 60));
    for (qreal x : {0.3, 0.46})
        p.drawEllipse(QPointF(w * x, w * 0.42), w * 0.035, w * 0.035);
}

void drawAppStore(QPainter& p, const QSizeF& s)
{
    roundedTile(p, s, QColor(40, 180, 250), QColor(20, 110, 240));
    const qreal w = s.width();
    p.setPen(QPen(Qt::white, w * 0.08, Qt::SolidLine, Qt::RoundCap));
    // Two legs from the apex at (0.5, 0.22) and a crossbar at y 0.58 form an A shape.
    p.drawLine(QPointF(w * 0.5, w * 0.22), QPointF(w * 0.28, w * 0.72));
    p.drawLine(QPointF(w * 0.5, w * 0.22), QPointF(w * 0.72, w * 0.72));
    p.drawLine(QPointF(w * 0.24, w * 0.58), QPointF(w * 0.76, w * 0.58));
}

void drawBack(QPainter& p, const QSizeF& s)
{
    p.setPen(QPen(QColor(255, 152, 48), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath arrow;
    arrow.moveTo(s.width() * 0.62, s.height() * 0.2);
    arrow.lineTo(s.width() * 0.3, s.height() * 0.5);
    arrow.lineTo(s.width() * 0.62, s.height() * 0.8);
    p.drawPath(arrow);
}

void drawHelp(QPainter& p, const QSizeF& s)
{
    // The 1-unit inset keeps the 1.4-wide outline inside the picture.
    const QRectF r(QPointF(1, 1), s - QSizeF(2, 2));
    p.setPen(QPen(Qt::white, 1.4));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(r);
    // The question mark uses the white pen that was set for the outline.
    p.setFont(uiFont(int(s.height() * 0.62), QFont::Bold));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
}

// Runs during static initialisation and registers the wallet pictures with their sizes in units.
const bool kRegistered = [] {
    Registry::addPicture({"v2_pay_alipay_icon", {44, 44}, drawAlipay});
    Registry::addPicture({"v2_pay_wechat_icon", {44, 44}, drawWeChat});
    Registry::addPicture({"v2_pay_appstore_icon", {44, 44}, drawAppStore});
    Registry::addPicture({"icon-back", {24, 24}, drawBack});
    // The logo fills its whole 45 × 45 box.
    Registry::addPicture({"logo", {45, 45}, [](QPainter& p, const QSizeF& s) { drawLogo(p, QRectF(QPointF(0, 0), s)); }});
    Registry::addPicture({"shouyi_help", {18, 18}, drawHelp});
    return true;
}();

} // namespace WalletPicturesDetail
