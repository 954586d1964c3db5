// Tab-bar icons: grey outlines for the normal state, filled orange for the selected one (the selected
// pictures are shown in their own colours).
#include "Paint.h"
#include "Registry.h"

namespace TabBarPicturesDetail {

using namespace assetgen;

// Each kind is registered twice, once in the normal state and once in the selected state.
enum class Kind { Home, Rank, Prize, Mine };

// Outline of the icon in a 30 x 30 box, and the white details drawn over the filled variant.
QPainterPath outline(Kind kind)
{
    // Coordinates are in the 30-unit box; draw scales them to the target size.
    QPainterPath path;
    switch (kind) {
    case Kind::Home:
        path.moveTo(15, 4);
        path.lineTo(27, 14);
        path.lineTo(24, 14);
        path.lineTo(24, 26);
        path.lineTo(6, 26);
        path.lineTo(6, 14);
        path.lineTo(3, 14);
        path.closeSubpath();
        break;
    case Kind::Rank:
        // Three bars with their bottoms at y 26 and heights 20, 14 and 10; the tallest bar is in
        // the middle.
        path.addRoundedRect(QRectF(11, 6, 8, 20), 1.5, 1.5);
        path.addRoundedRect(QRectF(3, 12, 8, 14), 1.5, 1.5);
        path.addRoundedRect(QRectF(19, 16, 8, 10), 1.5, 1.5);
        break;
    case Kind::Prize:
        path.addRoundedRect(QRectF(4, 11, 22, 6), 1.5, 1.5);
        path.addRoundedRect(QRectF(6, 17, 18, 9), 1.5, 1.5);
        // Two curves start from the ribbon's centre at (15, 11) and form the bow loops above the
        // lid.
        path.moveTo(15, 11);
        path.cubicTo(11, 3, 6, 7, 10, 11);
        path.moveTo(15, 11);
        path.cubicTo(19, 3, 24, 7, 20, 11);
        break;
    case Kind::Mine:
        path.addEllipse(QPointF(15, 10), 5.5, 5.5);
        path.moveTo(4.5, 26);
        path.cubicTo(5, 19, 10, 17, 15, 17);
        path.cubicTo(20, 17, 25, 19, 25.5, 26);
        path.closeSubpath();
        break;
    }
    return path;
}

// Draws the interior marks with the given ink over the outline: a door for Home, the numeral on
// the middle bar for Rank, and the ribbon line for Prize; Mine has none.
void details(QPainter& p, Kind kind, const QColor& ink)
{
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case Kind::Home:
        p.drawLine(QPointF(12.5, 26), QPointF(12.5, 20));
        p.drawLine(QPointF(12.5, 20), QPointF(17.5, 20));
        p.drawLine(QPointF(17.5, 20), QPointF(17.5, 26));
        break;
    case Kind::Rank:
        p.setFont(uiFont(7, QFont::Bold));
        // Text is drawn with a plain pen in ink, which replaces the 1.8-wide stroke set above.
        p.setPen(ink);
        p.drawText(QRectF(11, 8, 8, 8), Qt::AlignCenter, QStringLiteral("1"));
        break;
    case Kind::Prize:
        p.drawLine(QPointF(15, 11), QPointF(15, 26));
        break;
    case Kind::Mine:
        break;
    }
}

void draw(QPainter& p, const QSizeF& s, Kind kind, bool selected)
{
    // The scale maps the 30-unit box onto s and also scales pen widths; a 60 × 60 target doubles
    // the 1.8 stroke to 3.6 px.
    p.scale(s.width() / 30.0, s.height() / 30.0);
    const QPainterPath path = outline(kind);
    if (selected) {
        // The gradient runs vertically from y 3 to y 27, about the icons' full height.
        QLinearGradient g(QPointF(0, 3), QPointF(0, 27));
        g.setColorAt(0, colors::kLightOrange);
        g.setColorAt(1, colors::kOrange);
        p.setPen(QPen(QBrush(g), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(g);
        p.drawPath(path);
        details(p, kind, Qt::white);
    } else {
        p.setPen(QPen(colors::kLightGray, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        details(p, kind, colors::kLightGray);
    }
}

// Runs during static initialisation and registers eight 30 × 30 pictures. For example, "lj"
// becomes tab-lj-normal and tab-lj-selected.
const bool kRegistered = [] {
    const struct {
        const char* name;
        Kind kind;
    } tabs[] = {{"home", Kind::Home}, {"rank", Kind::Rank}, {"lj", Kind::Prize}, {"mine", Kind::Mine}};
    for (const auto& t : tabs) {
        const Kind kind = t.kind;
        // kind is copied into each lambda so that the drawing does not refer to the loop element.
        Registry::addPicture({QStringLiteral("tab-%1-normal").arg(QLatin1String(t.name)), {30, 30},
                              [kind](QPainter& p, const QSizeF& s) { draw(p, s, kind, false); }});
        Registry::addPicture({QStringLiteral("tab-%1-selected").arg(QLatin1String(t.name)), {30, 30},
                              [kind](QPainter& p, const QSizeF& s) { draw(p, s, kind, true); }});
    }
    return true;
}();

} // namespace TabBarPicturesDetail
