// Pictures of the Texas game: the deal pile and the hand-type names.
#include "assetgen/Paint.h"
#include "assetgen/Registry.h"

#include <QLinearGradient>

namespace TexasPicturesDetail {

using namespace assetgen;

// Hand types in rising order, numbered from 1 as the game server numbers them.
const char* const kHandNames[] = {"高牌", "一对", "两对", "三条", "顺子", "同花", "葫芦", "四条", "同花顺", "皇家同花顺"};

// A pile of face-down cards, slightly fanned, in the game's blue back.
void drawDealPile(QPainter& p, const QSizeF& s)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF card(s.width() - 12, s.height() - 12);
    for (int i = 0; i < 4; ++i) {
        const QRectF r(QPointF(3 * i, 12 - 3 * i), card);
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(48, 118, 200));
        g.setColorAt(1, QColor(22, 70, 150));
        p.setPen(QPen(QColor(210, 235, 255), 1.2));
        p.setBrush(g);
        p.drawRoundedRect(r.adjusted(0.6, 0.6, -0.6, -0.6), 4, 4);
        p.setPen(QPen(QColor(170, 220, 255, 150), 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(4, 4, -4, -4), 2, 2);
    }
    // A diamond mark on the top card.
    const QRectF top(QPointF(9, 3), card);
    QPainterPath mark;
    const QPointF c = top.center();
    mark.moveTo(c.x(), c.y() - 10);
    mark.lineTo(c.x() + 7, c.y());
    mark.lineTo(c.x(), c.y() + 10);
    mark.lineTo(c.x() - 7, c.y());
    mark.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 220, 255, 200));
    p.drawPath(mark);
}

// The name of a hand type in gold on a dark ribbon.
void drawHandName(QPainter& p, const QSizeF& s, int type)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), s);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(80, 30, 10, 210));
    g.setColorAt(1, QColor(40, 12, 4, 210));
    p.setPen(QPen(withAlpha(colors::kGolden, 220), 1));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), s.height() / 2, s.height() / 2);
    const QString name = QString::fromUtf8(kHandNames[type - 1]);
    drawShadowText(p, r, name, uiFont(name.size() > 3 ? 9 : 11, QFont::Bold), colors::kGolden);
}

const bool kRegistered = [] {
    Registry::addPicture({"texas_deal_bg", {56, 70}, drawDealPile});
    // Type 0 is the badge's place before the server has named a hand: empty, of the names' size.
    Registry::addPicture({"texas_cardType_0", {56, 16}, [](QPainter&, const QSizeF&) {}});
    Registry::addPictureSeries("texas_cardType_%1", 1, 10, {56, 16}, drawHandName);
    return true;
}();

} // namespace TexasPicturesDetail
