// The five pages of the first-launch guide: a picture and two lines of text each. The lower fifth stays
// quiet because the page dots and the enter button sit there.
#include "Paint.h"
#include "Registry.h"
#include <QtMath>

namespace GuidePicturesDetail {

using namespace assetgen;

struct Page {
    QColor top, bottom, accent;
    QString title, subtitle;
    void (*art)(QPainter&, const QRectF&);
    quint32 seed;
};

void artCamera(QPainter& p, const QRectF& r)
{
    const qreal u = r.width() / 10;
    p.save();
    p.setPen(Qt::NoPen);
    fillRoundedVertical(p, QRectF(r.left() + u * 1.2, r.top() + u * 3, u * 5.2, u * 4), u * 0.8, QColor(255, 255, 255),
                        QColor(220, 226, 240));
    QPainterPath lens;
    lens.moveTo(r.left() + u * 6.6, r.top() + u * 4.3);
    lens.lineTo(r.left() + u * 8.8, r.top() + u * 3.3);
    lens.lineTo(r.left() + u * 8.8, r.top() + u * 6.7);
    lens.lineTo(r.left() + u * 6.6, r.top() + u * 5.7);
    lens.closeSubpath();
    p.setBrush(QColor(235, 238, 248));
    p.drawPath(lens);
    p.setBrush(QColor(255, 70, 90));
    p.drawEllipse(QPointF(r.left() + u * 2.3, r.top() + u * 4), u * 0.45, u * 0.45);
    // "Live" tag.
    fillRoundedVertical(p, QRectF(r.left() + u * 2.6, r.top() + u * 1.4, u * 3.4, u * 1.2), u * 0.6,
                        QColor(255, 90, 120), QColor(235, 40, 90));
    p.setFont(uiFont(int(u * 0.75), QFont::Bold));
    p.setPen(Qt::white);
    p.drawText(QRectF(r.left() + u * 2.6, r.top() + u * 1.4, u * 3.4, u * 1.2), Qt::AlignCenter,
               QStringLiteral("直播中"));
    p.restore();
}

void artCards(QPainter& p, const QRectF& r)
{
    const qreal w = r.width() * 0.34, h = w * 1.4;
    const QPointF c = r.center() + QPointF(0, r.height() * 0.05);
    drawCard(p, QRectF(c.x() - w / 2 - w * 0.55, c.y() - h / 2, w, h), -18, {}, false, true);
    drawCard(p, QRectF(c.x() - w / 2 + w * 0.55, c.y() - h / 2, w, h), 18, QStringLiteral("K"), false, false);
    drawCard(p, QRectF(c.x() - w / 2, c.y() - h / 2 - h * 0.08, w, h), 0, QStringLiteral("A"), true, false);
}

void drawChipStack(QPainter& p, const QPointF& base, qreal w, int count, const QColor& colour)
{
    for (int i = 0; i < count; ++i) {
        const QRectF chip(base.x() - w / 2, base.y() - i * w * 0.14 - w * 0.32, w, w * 0.32);
        p.setPen(QPen(colour.darker(140), w * 0.02));
        p.setBrush(colour);
        p.drawEllipse(chip.translated(0, w * 0.06));
        p.setBrush(colour.lighter(120));
        p.drawEllipse(chip);
        p.setPen(QPen(withAlpha(Qt::white, 200), w * 0.04, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(chip.adjusted(w * 0.12, w * 0.04, -w * 0.12, -w * 0.04));
    }
}

void artChips(QPainter& p, const QRectF& r)
{
    p.save();
    const qreal w = r.width() * 0.3;
    const qreal baseY = r.top() + r.height() * 0.82;
    drawChipStack(p, QPointF(r.center().x() - w * 0.95, baseY), w, 5, QColor(41, 142, 238));
    drawChipStack(p, QPointF(r.center().x() + w * 0.95, baseY), w, 4, QColor(240, 78, 63));
    drawChipStack(p, QPointF(r.center().x(), baseY + w * 0.1), w, 8, colors::kMain);
    drawCoin(p, QRectF(r.center().x() - w * 0.9, r.top() + r.height() * 0.05, w * 0.6, w * 0.6));
    drawCoin(p, QRectF(r.center().x() + w * 0.5, r.top() + r.height() * 0.12, w * 0.45, w * 0.45));
    p.restore();
}

QPainterPath heartPath(const QPointF& c, qreal u)
{
    QPainterPath h;
    h.moveTo(c.x(), c.y() + u * 0.9);
    h.cubicTo(c.x() - u * 1.6, c.y() - u * 0.2, c.x() - u * 0.6, c.y() - u * 1.3, c.x(), c.y() - u * 0.4);
    h.cubicTo(c.x() + u * 0.6, c.y() - u * 1.3, c.x() + u * 1.6, c.y() - u * 0.2, c.x(), c.y() + u * 0.9);
    return h;
}

void artGift(QPainter& p, const QRectF& r)
{
    const qreal s = r.width() * 0.6;
    drawGiftBox(p, QRectF(r.center().x() - s / 2, r.center().y() - s / 2 + r.height() * 0.06, s, s),
                QColor(255, 80, 130), colors::kLightOrange);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawPath(heartPath(QPointF(r.left() + r.width() * 0.16, r.top() + r.height() * 0.22), r.width() * 0.07));
    p.setBrush(QColor(255, 160, 200, 230));
    p.drawPath(heartPath(QPointF(r.right() - r.width() * 0.14, r.top() + r.height() * 0.3), r.width() * 0.05));
    p.drawPath(heartPath(QPointF(r.right() - r.width() * 0.26, r.top() + r.height() * 0.1), r.width() * 0.035));
    p.restore();
}

void artTrophy(QPainter& p, const QRectF& r)
{
    const qreal u = r.width() / 10;
    const qreal cx = r.center().x();
    p.save();
    QLinearGradient gold(QPointF(cx - u * 3, 0), QPointF(cx + u * 3, 0));
    gold.setColorAt(0, QColor(255, 214, 90));
    gold.setColorAt(0.5, QColor(255, 240, 170));
    gold.setColorAt(1, QColor(235, 160, 20));
    // Handles.
    p.setPen(QPen(QColor(245, 190, 50), u * 0.45));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(cx - u * 3.6, r.top() + u * 2.2, u * 2.2, u * 2.4));
    p.drawEllipse(QRectF(cx + u * 1.4, r.top() + u * 2.2, u * 2.2, u * 2.4));
    // Cup.
    QPainterPath cup;
    cup.moveTo(cx - u * 2.6, r.top() + u * 1.6);
    cup.lineTo(cx + u * 2.6, r.top() + u * 1.6);
    cup.cubicTo(cx + u * 2.6, r.top() + u * 5.2, cx + u * 1.2, r.top() + u * 6.2, cx, r.top() + u * 6.2);
    cup.cubicTo(cx - u * 1.2, r.top() + u * 6.2, cx - u * 2.6, r.top() + u * 5.2, cx - u * 2.6, r.top() + u * 1.6);
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawPath(cup);
    p.drawRect(QRectF(cx - u * 0.45, r.top() + u * 6.1, u * 0.9, u * 1.3));
    p.drawRoundedRect(QRectF(cx - u * 2, r.top() + u * 7.3, u * 4, u * 1.1), u * 0.3, u * 0.3);
    p.setBrush(Qt::white);
    p.drawPath(starPath(QPointF(cx, r.top() + u * 3.6), u * 1.1, u * 0.45));
    p.restore();
}

void drawPage(QPainter& p, const QSizeF& s, const Page& page)
{
    const QRectF all(QPointF(0, 0), s);
    fillVertical(p, all, page.top, page.bottom);
    drawBokeh(p, all, page.seed, 18, QColor(255, 255, 255));
    const qreal d = s.width() * 0.62;
    const QPointF c(s.width() / 2, s.height() * 0.34);
    drawGlow(p, c, d * 0.75, withAlpha(page.accent, 110));
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 90), 2));
    p.setBrush(QColor(255, 255, 255, 38));
    p.drawEllipse(c, d / 2, d / 2);
    p.restore();
    page.art(p, QRectF(c.x() - d * 0.36, c.y() - d * 0.36, d * 0.72, d * 0.72));
    drawShadowText(p, QRectF(0, s.height() * 0.6, s.width(), 44), page.title, uiFont(28, QFont::Bold), Qt::white);
    drawShadowText(p, QRectF(24, s.height() * 0.6 + 48, s.width() - 48, 48), page.subtitle, uiFont(15),
                   QColor(255, 255, 255, 215), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap);
}

const Page kPages[] = {
    {{32, 24, 84}, {118, 46, 160}, {255, 80, 140}, QStringLiteral("高清直播"), QStringLiteral("随时随地，开播看播"), artCamera, 101},
    {{10, 60, 80}, {12, 150, 120}, {60, 255, 190}, QStringLiteral("五款竞猜游戏"),
     QStringLiteral("翻牌、轮盘、斗牛、德州、三张牌"), artCards, 202},
    {{40, 20, 90}, {40, 90, 200}, {90, 170, 255}, QStringLiteral("边看边玩"), QStringLiteral("下注赢金币，每局实时开奖"),
     artChips, 303},
    {{90, 20, 70}, {230, 70, 120}, {255, 150, 200}, QStringLiteral("礼物互动"), QStringLiteral("送出心意，为主播点亮全场"),
     artGift, 404},
    {{70, 30, 10}, {230, 120, 30}, {255, 220, 100}, QStringLiteral("排行榜与领奖"),
     QStringLiteral("登榜赢大奖，幸运钥匙兑好礼"), artTrophy, 505},
};

const bool kRegistered = [] {
    for (int i = 0; i < 5; ++i)
        Registry::addPicture({QStringLiteral("guide-%1").arg(i + 1), {375, 667},
                              [i](QPainter& p, const QSizeF& s) { drawPage(p, s, kPages[i]); }, true, true});
    return true;
}();

} // namespace GuidePicturesDetail
