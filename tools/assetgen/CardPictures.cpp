// Pictures of the cards: playing-card faces assembled from rank, suit and court pictures, the card backs of
// the games, the vegetable cards with their logos and the stake badges on cards.
#include "Paint.h"
#include "Registry.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

namespace CardPicturesDetail {

using namespace assetgen;

// Card sizes shared by several registrations: kPokerCard for the poker background and the three
// poker-style backs, kBetCard for the bet card's front, its back and the big-card felt.
const QSizeF kPokerCard{46, 62};
const QSizeF kBetCard{48, 64};
const QColor kRed{214, 36, 52};
const QColor kInk{34, 34, 42};
// The index order matters in three places: fillSuit and drawCourt colour even indexes (diamond,
// heart) red and odd ones (club, spade) ink, and suitPath's switch uses the same numbering, with
// its default case drawing the spade for index 3.
const char* const kSuits[] = {"diamond", "club", "heart", "spade"};
// Index 0 is the ace and indexes 10, 11 and 12 are j, q and k; drawCourt's robe and jewel tests
// and the court loop in kRegistered rely on this order.
const char* const kRanks[] = {"a", "2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k"};

// Suit shapes filling a unit box centred on the origin (about -1..1 in both directions).
QPainterPath suitPath(int suit)
{
    // Each case traces the outline in unit coordinates. The club is built from separate subpaths:
    // three lobes, a small centre disc that closes the gap between them, and a closed stem.
    QPainterPath p;
    switch (suit) {
    case 0: // diamond
        p.moveTo(0, -1);
        p.quadTo(0.35, -0.35, 0.78, 0);
        p.quadTo(0.35, 0.35, 0, 1);
        p.quadTo(-0.35, 0.35, -0.78, 0);
        p.quadTo(-0.35, -0.35, 0, -1);
        break;
    case 1: // club
        p.addEllipse(QPointF(0, -0.46), 0.4, 0.4);
        p.addEllipse(QPointF(-0.46, 0.12), 0.4, 0.4);
        p.addEllipse(QPointF(0.46, 0.12), 0.4, 0.4);
        p.addEllipse(QPointF(0, 0.02), 0.22, 0.22);
        p.moveTo(-0.12, 0.2);
        p.quadTo(-0.1, 0.75, -0.42, 0.98);
        p.lineTo(0.42, 0.98);
        p.quadTo(0.1, 0.75, 0.12, 0.2);
        p.closeSubpath();
        break;
    case 2: // heart
        p.moveTo(0, 0.95);
        p.cubicTo(-0.55, 0.5, -1.0, 0.15, -0.95, -0.38);
        p.cubicTo(-0.9, -0.92, -0.2, -1.02, 0, -0.48);
        p.cubicTo(0.2, -1.02, 0.9, -0.92, 0.95, -0.38);
        p.cubicTo(1.0, 0.15, 0.55, 0.5, 0, 0.95);
        break;
    default: // spade
        p.moveTo(0, -1);
        p.cubicTo(0.45, -0.5, 1.0, -0.15, 0.92, 0.3);
        p.cubicTo(0.85, 0.72, 0.32, 0.8, 0.08, 0.42);
        p.quadTo(0.12, 0.8, 0.42, 0.98);
        p.lineTo(-0.42, 0.98);
        p.quadTo(-0.12, 0.8, -0.08, 0.42);
        p.cubicTo(-0.32, 0.8, -0.85, 0.72, -0.92, 0.3);
        p.cubicTo(-1.0, -0.15, -0.45, -0.5, 0, -1);
        break;
    }
    // Qt paths fill odd-even by default, so without winding fill the overlaps of the club's
    // ellipses and stem would be left as holes.
    p.setFillRule(Qt::WindingFill);
    return p;
}

void fillSuit(QPainter& p, const QPointF& centre, qreal radius, int suit, const QColor& colour)
{
    // An invalid colour, such as the `{}` passed by drawSuit and drawCourt, selects the suit's own
    // colour from the index parity. drawBack passes a valid accent, which overrides it.
    const QColor c = colour.isValid() ? colour : (suit % 2 == 0 ? kRed : kInk);
    // Translate followed by scale maps a unit point (x, y) to centre + radius·(x, y). For a 28x28
    // picture the centre is (14, 14) and the radius is 12.88, so the diamond's top (0, -1) lands
    // at (14, 1.12).
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.scale(radius, radius);
    const QPainterPath path = t.map(suitPath(suit));
    // The gradient spans exactly the unit box's vertical extent, centre ± radius, lighter at the
    // top and darker at the bottom.
    QLinearGradient g(centre - QPointF(0, radius), centre + QPointF(0, radius));
    g.setColorAt(0, c.lighter(125));
    g.setColorAt(1, c.darker(115));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path);
}

void drawSuit(QPainter& p, const QSizeF& s, int suit)
{
    // The radius is 46% of the width only. For the 28x28 registration this keeps the ±1 unit box
    // within 1.12 of each edge.
    fillSuit(p, QPointF(s.width() / 2, s.height() / 2), s.width() * 0.46, suit, {});
}

// Rank pictures are drawn in black: the card tints them red or black.
void drawRank(QPainter& p, const QSizeF& s, int rank)
{
    // Uppercasing turns "a", "j", "q" and "k" into capitals and leaves the digits unchanged. Only
    // "10" has two characters, so it alone gets the 14-point font and -1.2 letter spacing to fit
    // beside the single glyphs, which are set at 16.
    const QString text = QString::fromLatin1(kRanks[rank]).toUpper();
    QFont f = uiFont(text.size() > 1 ? 14 : 16, QFont::Black);
    f.setLetterSpacing(QFont::AbsoluteSpacing, text.size() > 1 ? -1.2 : 0);
    p.setFont(f);
    p.setPen(Qt::black);
    // The rectangle starts at y = -1, so the centred text sits one unit above the picture's true
    // centre.
    p.drawText(QRectF(QPointF(0, -1), s), Qt::AlignCenter, text);
}

// A court figure: a robed bust under a crown (queen and king) or a cap (jack), framed, with the suit.
void drawCourt(QPainter& p, const QSizeF& s, int suit, int rank)
{
    // The frame is inset 1 on each side, and every later coordinate is measured from it. For the
    // 34x44 court picture r is (1, 1, 32, 42) and cx is 17.
    const QRectF r(QPointF(1, 1), s - QSizeF(2, 2));
    const QColor suitColour = suit % 2 == 0 ? kRed : kInk;
    // Robe colour by rank index: 10 (j) blue, 11 (q) pink, and any other value, here 12 (k), red.
    const QColor robe = rank == 10 ? QColor(46, 104, 196) : rank == 11 ? QColor(196, 52, 120) : QColor(214, 58, 44);
    p.setPen(QPen(QColor(200, 160, 60), 1));
    p.setBrush(QColor(255, 248, 226));
    p.drawRoundedRect(r, 3, 3);
    const qreal cx = r.center().x();
    // Robe.
    QPainterPath body;
    body.moveTo(r.left() + 3, r.bottom() - 1);
    body.cubicTo(r.left() + 4, r.top() + r.height() * 0.58, cx - 7, r.top() + r.height() * 0.52, cx, r.top() + r.height() * 0.52);
    body.cubicTo(cx + 7, r.top() + r.height() * 0.52, r.right() - 4, r.top() + r.height() * 0.58, r.right() - 3, r.bottom() - 1);
    body.closeSubpath();
    QLinearGradient rg(r.topLeft(), r.bottomLeft());
    rg.setColorAt(0, robe.lighter(120));
    rg.setColorAt(1, robe.darker(120));
    p.setPen(Qt::NoPen);
    p.setBrush(rg);
    p.drawPath(body);
    p.setBrush(QColor(250, 214, 90));
    // This is a gold band down the robe's middle, 2.4 wide, starting 56% of the way down and
    // running 40% of the height. In the 34x44 picture it spans y 24.52 to 41.32.
    p.drawRect(QRectF(cx - 1.2, r.top() + r.height() * 0.56, 2.4, r.height() * 0.4));
    // Face.
    const QPointF face(cx, r.top() + r.height() * 0.38);
    p.setBrush(QColor(252, 220, 190));
    p.drawEllipse(face, 6, 7);
    p.setBrush(QColor(60, 40, 30));
    p.drawEllipse(face + QPointF(-2.2, -0.5), 0.9, 0.9);
    p.drawEllipse(face + QPointF(2.2, -0.5), 0.9, 0.9);
    p.setPen(QPen(QColor(200, 80, 80), 0.8, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree and counted counter-clockwise from three
    // o'clock. Starting at 200° and sweeping 140° to 340° draws the lower part of the ellipse,
    // which reads as a smile.
    p.drawArc(QRectF(face.x() - 2, face.y() + 1.2, 4, 2.6), 200 * 16, 140 * 16);
    // The pen is cleared so that the headwear and its jewel are filled without an outline.
    p.setPen(Qt::NoPen);
    // Headwear.
    if (rank == 10) {
        // The jack's cap is the upper half (0..180°) of a 14x10 ellipse sitting above the face,
        // with a gold bobble at its right.
        p.setBrush(robe.darker(110));
        p.drawChord(QRectF(face.x() - 7, face.y() - 11, 14, 10), 0, 180 * 16);
        p.setBrush(QColor(250, 214, 90));
        p.drawEllipse(face + QPointF(5, -8), 1.6, 1.6);
    } else {
        QPainterPath crown;
        // With the face centre at y = 16.96 in the 34x44 picture, the crown runs from y = 3.96 at
        // its central point down to a base at 11.46, inside the frame's top edge at 1.
        const qreal top = face.y() - 13, base = face.y() - 5.5;
        crown.moveTo(face.x() - 6.5, base);
        crown.lineTo(face.x() - 7, top + 2);
        crown.lineTo(face.x() - 3.5, top + 5);
        crown.lineTo(face.x(), top);
        crown.lineTo(face.x() + 3.5, top + 5);
        crown.lineTo(face.x() + 7, top + 2);
        crown.lineTo(face.x() + 6.5, base);
        crown.closeSubpath();
        p.setBrush(QColor(250, 200, 50));
        p.drawPath(crown);
        // Only rank 12 (k) gets the red jewel; the queen, and any other rank reaching this branch,
        // gets the blue one.
        p.setBrush(rank == 12 ? QColor(220, 40, 60) : QColor(60, 160, 230));
        p.drawEllipse(QPointF(face.x(), top + 3.6), 1.2, 1.2);
    }
    // Letter and suit in the upper corners.
    p.setFont(uiFont(8, QFont::Black));
    // The corner letter uses the same uppercased kRanks entry as drawRank, in the suit's colour.
    p.setPen(suitColour);
    p.drawText(QRectF(r.left() + 2, r.top() + 1, 8, 9), Qt::AlignCenter, QString::fromLatin1(kRanks[rank]).toUpper());
    fillSuit(p, QPointF(r.right() - 5.5, r.top() + 5.5), 3.6, suit, {});
}

void drawPokerBackground(QPainter& p, const QSizeF& s)
{
    // Insetting by half a unit keeps the 0.8-wide outline, whose half-width is 0.4, inside the
    // picture.
    const QRectF r(QPointF(0.5, 0.5), s - QSizeF(1, 1));
    fillRoundedVertical(p, r, 4, QColor(255, 255, 255), QColor(238, 238, 232));
    p.setPen(QPen(QColor(0, 0, 0, 50), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 4, 4);
}

// A card back: a bordered panel in the colour with a lattice and an emblem.
void drawBack(QPainter& p, const QSizeF& s, const QColor& base, const QColor& accent, bool star)
{
    const QRectF r(QPointF(0.5, 0.5), s - QSizeF(1, 1));
    fillRoundedVertical(p, r, 4, Qt::white, QColor(235, 235, 235));
    // The coloured panel sits 3 units inside the white border. Its rounded rectangle is also the
    // clip shape for the lattice.
    const QRectF inner = r.adjusted(3, 3, -3, -3);
    fillRoundedVertical(p, inner, 3, base.lighter(115), base.darker(115));
    // save and restore bracket the clip, so the lattice is confined to the inner panel while the
    // rim and emblem drawn afterwards are not clipped.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(inner, 3, 3);
    p.setClipPath(clip);
    p.setPen(QPen(withAlpha(accent, 90), 0.8));
    // Each step of 5 draws two mirrored diagonals whose horizontal run equals the picture's
    // height. d starts at -height so that lines entering from the left are still drawn. For 46x62
    // the loop runs 34 times (d = -62 … 103), and the clip discards whatever falls outside the
    // panel.
    for (qreal d = -s.height(); d < s.width() + s.height(); d += 5) {
        p.drawLine(QPointF(inner.left() + d, inner.top()), QPointF(inner.left() + d - s.height(), inner.bottom()));
        p.drawLine(QPointF(inner.left() + d - s.height(), inner.top()), QPointF(inner.left() + d, inner.bottom()));
    }
    p.restore();
    // The accent rim runs 2 units inside the panel's edge.
    p.setPen(QPen(withAlpha(accent, 220), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(inner.adjusted(2, 2, -2, -2), 2, 2);
    const QPointF c = r.center();
    // The emblem disc's radius is 22% of the shorter side. For 46x62 that is 10.12, giving a star
    // with outer and inner radii of 7.08 and 3.04, or a spade of radius 6.27.
    const qreal e = qMin(s.width(), s.height()) * 0.22;
    p.setPen(QPen(accent, 1));
    p.setBrush(base.darker(130));
    p.drawEllipse(c, e, e);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    // Suit index 3 with a valid accent draws the spade in the accent colour rather than in ink.
    if (star)
        p.drawPath(starPath(c, e * 0.7, e * 0.3));
    else
        fillSuit(p, c, e * 0.62, 3, accent);
}

// The vegetable logos of the bet cards, by card number: the vegetable each id names in the games' texts
// (1 banana, 2 carrot, 3 cucumber, 4 green soybeans in their pod, 5 chili, 6 tomato).
void drawVegetable(QPainter& p, const QSizeF& s, int number)
{
    // Every coordinate below is a fraction of the picture's size, so each logo scales with it. The
    // logos are registered at 36x36.
    const qreal w = s.width(), h = s.height();
    const QPointF c(w / 2, h / 2);
    p.setPen(Qt::NoPen);
    // A leaf pointing along -y from `at` with length len, rotated by angle (clockwise in Qt's
    // y-down space). save and restore keep the transform local to the leaf. Only the carrot uses
    // it.
    auto leaf = [&p](const QPointF& at, qreal angle, qreal len, const QColor& colour) {
        p.save();
        p.translate(at);
        p.rotate(angle);
        QPainterPath l;
        l.moveTo(0, 0);
        l.quadTo(len * 0.35, -len * 0.5, 0, -len);
        l.quadTo(-len * 0.35, -len * 0.5, 0, 0);
        p.setBrush(colour);
        p.drawPath(l);
        p.restore();
    };
    // A shape in a linear gradient from `light` at `from` to `dark` at `to`, with a thin outline.
    auto fillOutlined = [&p](const QPainterPath& shape, const QPointF& from, const QPointF& to, const QColor& light,
                             const QColor& dark, const QColor& outline) {
        QLinearGradient g(from, to);
        g.setColorAt(0, light);
        g.setColorAt(1, dark);
        p.setPen(QPen(outline, 0.8));
        p.setBrush(g);
        p.drawPath(shape);
    };
    // A pale line along a curved surface, where the light catches it.
    auto drawHighlight = [&p](const QPointF& from, const QPointF& c1, const QPointF& c2, const QPointF& to,
                              const QColor& colour, qreal width) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath line;
        line.moveTo(from);
        line.cubicTo(c1, c2, to);
        p.drawPath(line);
        p.setPen(Qt::NoPen);
    };
    const QColor green(64, 170, 72);
    // Numbers 1..6 map to cases 0..5. Number 7 wraps back to the banana. Number 0 gives -1 under
    // C++'s truncating remainder and falls to the default case, the tomato.
    switch ((number - 1) % 6) {
    case 0: { // banana: a yellow crescent from its dark tip at the left up to its stalk at the upper right
        QPainterPath body;
        // The outer curve runs from the tip at (0.1w, 0.44h) down and round to the stalk end at
        // (0.82w, 0.2h), then a short step and the inner curve lead back to the tip. The
        // crescent's thickness is the gap between the two curves; at 36x36 the tip is at (3.6,
        // 15.84).
        body.moveTo(w * 0.1, h * 0.44);
        body.cubicTo(w * 0.12, h * 0.96, w * 0.72, h * 0.96, w * 0.82, h * 0.2);
        body.lineTo(w * 0.88, h * 0.24);
        body.cubicTo(w * 0.74, h * 0.58, w * 0.32, h * 0.7, w * 0.1, h * 0.44);
        body.closeSubpath();
        fillOutlined(body, QPointF(w * 0.4, h * 0.55), QPointF(w * 0.5, h * 0.9), QColor(255, 238, 100),
                     QColor(236, 180, 24), QColor(180, 130, 20));
        // A ridge along the middle of the fruit.
        drawHighlight(QPointF(w * 0.2, h * 0.6), QPointF(w * 0.32, h * 0.76), QPointF(w * 0.6, h * 0.72),
                      QPointF(w * 0.72, h * 0.46), QColor(255, 250, 190), 1.2);
        // The stalk and the dark tip.
        p.setBrush(QColor(120, 150, 50));
        QPainterPath stalk;
        // drawHighlight has just reset the pen to none, so the stalk and the tip below are drawn
        // without the outline.
        stalk.moveTo(w * 0.8, h * 0.24);
        stalk.lineTo(w * 0.85, h * 0.08);
        stalk.lineTo(w * 0.93, h * 0.1);
        stalk.lineTo(w * 0.88, h * 0.26);
        stalk.closeSubpath();
        p.drawPath(stalk);
        p.setBrush(QColor(90, 60, 30));
        p.drawEllipse(QPointF(w * 0.11, h * 0.46), w * 0.04, h * 0.04);
        break;
    }
    case 1: { // carrot
        QPainterPath body;
        // The body is a curved top edge between two shoulders plus a straight edge down to a point
        // at the lower left. At 36x36 that point is (10.08, 32.4).
        body.moveTo(c.x() - w * 0.2, c.y() - h * 0.18);
        body.quadTo(c.x() + w * 0.05, c.y() - h * 0.3, c.x() + w * 0.2, c.y() - h * 0.12);
        body.lineTo(c.x() - w * 0.22, c.y() + h * 0.4);
        body.closeSubpath();
        QLinearGradient g(c - QPointF(w * 0.2, 0), c + QPointF(w * 0.2, 0));
        g.setColorAt(0, QColor(255, 160, 40));
        g.setColorAt(1, QColor(230, 100, 20));
        p.setBrush(g);
        p.drawPath(body);
        // Three leaves from one point at 5°, 30° and 55°, each 0.3h long (10.8 at 36x36). They are
        // drawn after the body, so they overlap its top.
        for (int i = -1; i <= 1; ++i)
            leaf(QPointF(c.x() + w * 0.02, c.y() - h * 0.2), 30 + i * 25, h * 0.3, green);
        break;
    }
    case 2: { // cucumber: a long green gherkin with pale stripes and pricks, its yellow flower at the tip
        // The cucumber is drawn in a frame turned -40° about the centre so that its long axis lies
        // diagonally. The restore at the end of the case undoes this.
        p.save();
        p.translate(c);
        p.rotate(-40);
        // The corner radius of 0.13h is half the body's height, so both ends become full
        // semicircles.
        const QRectF body(-w * 0.42, -h * 0.13, w * 0.84, h * 0.26);
        QLinearGradient g(QPointF(0, body.top()), QPointF(0, body.bottom()));
        g.setColorAt(0, QColor(110, 190, 80));
        g.setColorAt(0.5, QColor(50, 140, 50));
        g.setColorAt(1, QColor(25, 90, 35));
        p.setPen(QPen(QColor(20, 80, 30), 0.8));
        p.setBrush(g);
        p.drawRoundedRect(body, h * 0.13, h * 0.13);
        p.setPen(QPen(QColor(170, 220, 130, 200), 0.9, Qt::SolidLine, Qt::RoundCap));
        // Two stripes, at y = -0.05h and y = +0.03h.
        for (int i = 0; i < 2; ++i) {
            const qreal y = -h * 0.05 + i * h * 0.08;
            p.drawLine(QPointF(-w * 0.32, y), QPointF(w * 0.32, y));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 250, 220));
        // Seven pricks spaced 0.1w apart from -0.3w to +0.3w, alternating between below the axis
        // (even i) and above it.
        for (int i = 0; i < 7; ++i)
            p.drawEllipse(QPointF(-w * 0.3 + i * w * 0.1, (i % 2 ? -1 : 1) * h * 0.085), w * 0.014, w * 0.014);
        // The stalk at one end, the flower at the other.
        p.setBrush(QColor(90, 120, 50));
        // The stalk at -0.48w and the flower at +0.44w lie at or beyond the body's ends at ±0.42w,
        // so they stick out of the rounded tips.
        p.drawRect(QRectF(-w * 0.48, -h * 0.025, w * 0.07, h * 0.05));
        p.setBrush(QColor(255, 210, 40));
        p.drawPath(starPath(QPointF(w * 0.44, 0), w * 0.08, w * 0.035));
        p.restore();
        break;
    }
    case 3: { // green soybeans: a fuzzy pod bulging over three beans, a second pod behind it
        auto pod = [&p, &fillOutlined, w, h](const QPointF& at, qreal angle, const QColor& base) {
            p.save();
            p.translate(at);
            p.rotate(angle);
            QPainterPath shape;
            // Three ellipses, a rounded bar joining them and a curled tip are combined into one
            // shape. Uniting and simplifying them merges the overlaps, so fillOutlined's pen
            // strokes only the outer edge rather than every overlapping edge.
            shape.setFillRule(Qt::WindingFill);
            for (int i = -1; i <= 1; ++i)
                shape.addEllipse(QPointF(i * w * 0.17, 0), w * 0.12, h * 0.1);
            shape.addRoundedRect(QRectF(-w * 0.3, -h * 0.06, w * 0.6, h * 0.12), h * 0.06, h * 0.06);
            QPainterPath tip;
            tip.moveTo(w * 0.26, -h * 0.05);
            tip.quadTo(w * 0.4, -h * 0.02, w * 0.42, -h * 0.1);
            tip.quadTo(w * 0.38, h * 0.04, w * 0.24, h * 0.05);
            tip.closeSubpath();
            shape = shape.united(tip);
            fillOutlined(shape.simplified(), QPointF(0, -h * 0.1), QPointF(0, h * 0.1), base.lighter(125),
                         base.darker(125), base.darker(170));
            // The beans show as lighter bulges, the fuzz as short pale hairs along the edge.
            p.setPen(Qt::NoPen);
            // Translucent bean bulges, shifted 0.02w to the left of the three ellipse centres.
            p.setBrush(QColor(200, 240, 150, 150));
            for (int i = -1; i <= 1; ++i)
                p.drawEllipse(QPointF(i * w * 0.17 - w * 0.02, -h * 0.025), w * 0.055, h * 0.04);
            p.setPen(QPen(QColor(230, 250, 210, 110), 0.5));
            // Nine hairs 0.07w apart from -0.28w to +0.28w on each edge; the upper hairs lean left
            // and the lower ones lean right.
            for (int i = 0; i < 9; ++i) {
                const qreal x = -w * 0.28 + i * w * 0.07;
                p.drawLine(QPointF(x, -h * 0.1), QPointF(x - w * 0.01, -h * 0.12));
                p.drawLine(QPointF(x, h * 0.1), QPointF(x + w * 0.01, h * 0.12));
            }
            p.restore();
        };
        // The first call paints the upper, darker pod turned -30°. The second paints the lower,
        // lighter pod at -20°, which covers the first wherever they overlap.
        pod(QPointF(c.x() + w * 0.05, c.y() - h * 0.14), -30, QColor(70, 150, 50));
        pod(QPointF(c.x() - w * 0.03, c.y() + h * 0.12), -20, QColor(110, 190, 70));
        break;
    }
    case 4: { // chili: a slender red pod curving down to its point, a green cap and stalk at the top
        QPainterPath body;
        // The outer curve runs from the top left at (0.3w, 0.2h) out to the right and down to the
        // point at (0.22w, 0.92h). The inner curves then return to the start, giving a curved,
        // tapering pod.
        body.moveTo(w * 0.3, h * 0.2);
        body.cubicTo(w * 0.46, h * 0.12, w * 0.62, h * 0.2, w * 0.62, h * 0.4);
        body.cubicTo(w * 0.62, h * 0.66, w * 0.5, h * 0.86, w * 0.22, h * 0.92);
        body.cubicTo(w * 0.4, h * 0.78, w * 0.44, h * 0.6, w * 0.38, h * 0.44);
        body.cubicTo(w * 0.34, h * 0.34, w * 0.28, h * 0.3, w * 0.3, h * 0.2);
        body.closeSubpath();
        // The horizontal gradient makes the left side light and the right side dark.
        fillOutlined(body, QPointF(w * 0.3, 0), QPointF(w * 0.65, 0), QColor(255, 90, 70), QColor(180, 20, 20),
                     QColor(140, 10, 10));
        drawHighlight(QPointF(w * 0.52, h * 0.3), QPointF(w * 0.56, h * 0.44), QPointF(w * 0.54, h * 0.56),
                      QPointF(w * 0.46, h * 0.68), QColor(255, 190, 170, 200), 1);
        // The cap and stalk share one darker green. The pen is already none after drawHighlight,
        // so neither gets an outline.
        p.setBrush(green.darker(110));
        QPainterPath cap;
        cap.moveTo(w * 0.26, h * 0.22);
        cap.quadTo(w * 0.44, h * 0.08, w * 0.66, h * 0.24);
        cap.quadTo(w * 0.46, h * 0.24, w * 0.26, h * 0.22);
        p.drawPath(cap);
        QPainterPath stalk;
        stalk.moveTo(w * 0.44, h * 0.16);
        stalk.quadTo(w * 0.5, h * 0.04, w * 0.66, h * 0.06);
        stalk.lineTo(w * 0.66, h * 0.11);
        stalk.quadTo(w * 0.54, h * 0.1, w * 0.5, h * 0.18);
        stalk.closeSubpath();
        p.drawPath(stalk);
        break;
    }
    default: { // tomato
        // The radial gradient is centred above and to the left of the middle, so the light spot
        // falls on the fruit's upper left.
        QRadialGradient g(c - QPointF(w * 0.1, h * 0.08), w * 0.4);
        g.setColorAt(0, QColor(255, 110, 90));
        g.setColorAt(1, QColor(200, 30, 30));
        p.setBrush(g);
        // The fruit is moved down by 0.05h to leave room for the calyx star, which is centred
        // 0.22h above the middle.
        p.drawEllipse(QPointF(c.x(), c.y() + h * 0.05), w * 0.36, h * 0.32);
        p.setBrush(green);
        p.drawPath(starPath(QPointF(c.x(), c.y() - h * 0.22), w * 0.16, w * 0.06));
        break;
    }
    }
}

void drawBetCardFront(QPainter& p, const QSizeF& s)
{
    const QRectF r(QPointF(0.5, 0.5), s - QSizeF(1, 1));
    // A cream card with a gold inner rim 2 units inside its edge.
    fillRoundedVertical(p, r, 5, QColor(255, 253, 244), QColor(240, 232, 208));
    p.setPen(QPen(QColor(214, 170, 80), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 4, 4);
}

void drawRouletteFront(QPainter& p, const QSizeF& s)
{
    const QRectF r(QPointF(0.5, 0.5), s - QSizeF(1, 1));
    // A purple card with a gold rim. The glow sits at 42% of the height, above the middle.
    fillRoundedVertical(p, r, 6, QColor(70, 40, 130), QColor(40, 20, 80));
    p.setPen(QPen(colors::kGolden, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 5, 5);
    drawGlow(p, QPointF(s.width() / 2, s.height() * 0.42), s.width() * 0.42, QColor(255, 255, 255, 60));
}

// The table felt that lies beneath a card while its back is peeled away.
void drawBigCardBackground(QPainter& p, const QSizeF& s)
{
    // There is no stroke on the outer edge, so the felt fills the whole picture without the
    // half-unit inset the other cards use.
    const QRectF r(QPointF(0, 0), s);
    QRadialGradient g(r.center(), s.height() * 0.7);
    g.setColorAt(0, QColor(30, 120, 80));
    g.setColorAt(1, QColor(10, 70, 45));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, 4, 4);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 3, 3);
}

// The own-stake badge (a gold capsule) and the total-stake badge (a dark capsule with a chip at its left).
void drawMyChipsBadge(QPainter& p, const QSizeF& s)
{
    const QRectF r(QPointF(0.5, 0.5), s - QSizeF(1, 1));
    // A corner radius of half the height makes capsule ends. For 30x14 the inset rectangle is
    // 29x13 and the radius is 6.5.
    fillRoundedVertical(p, r, r.height() / 2, QColor(255, 190, 60), QColor(230, 120, 20));
    p.setPen(QPen(QColor(255, 255, 255, 180), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

void drawOtherChipsBadge(QPainter& p, const QSizeF& s)
{
    const QRectF r(QPointF(0.5, 0.5), s - QSizeF(1, 1));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // The coin fills a square as tall as the picture at its left end, which is 16x16 for the 46x16
    // registration.
    drawCoin(p, QRectF(0, 0, s.height(), s.height()), colors::kGolden);
}

// Initialising this namespace-scope constant runs the lambda once during static initialisation,
// and the lambda performs every registration in this file.
const bool kRegistered = [] {
    // Each suit gets a 28x28 suit picture and three 34x44 court pictures for ranks 10..12. Suit 0
    // with rank 10 becomes "poker_diamond_j.png".
    for (int suit = 0; suit < 4; ++suit) {
        Registry::addPicture({QStringLiteral("poker_%1.png").arg(QLatin1String(kSuits[suit])), {28, 28},
                              [suit](QPainter& p, const QSizeF& s) { drawSuit(p, s, suit); }});
        for (int rank = 10; rank < 13; ++rank)
            Registry::addPicture({QStringLiteral("poker_%1_%2.png").arg(QLatin1String(kSuits[suit]), QLatin1String(kRanks[rank])),
                                  {34, 44}, [suit, rank](QPainter& p, const QSizeF& s) { drawCourt(p, s, suit, rank); }});
    }
    // Thirteen 14x16 rank pictures, from "poker_a.png" to "poker_k.png", shared by all suits.
    for (int rank = 0; rank < 13; ++rank)
        Registry::addPicture({QStringLiteral("poker_%1.png").arg(QLatin1String(kRanks[rank])), {14, 16},
                              [rank](QPainter& p, const QSizeF& s) { drawRank(p, s, rank); }});
    Registry::addPicture({"poker_bg.png", kPokerCard, drawPokerBackground});
    // All three poker-size backs use drawBack and differ only in colours and emblem: a spade here,
    // a spade for "texas_card_bg", and a star for "TC-card-background".
    Registry::addPicture({"poker_back.png", kPokerCard, [](QPainter& p, const QSizeF& s) {
                              drawBack(p, s, QColor(200, 40, 60), QColor(255, 220, 150), false);
                          }});
    Registry::addPicture({"texas_card_bg", kPokerCard, [](QPainter& p, const QSizeF& s) {
                              drawBack(p, s, QColor(30, 90, 170), QColor(170, 220, 255), false);
                          }});
    Registry::addPicture({"TC-card-background", kPokerCard, [](QPainter& p, const QSizeF& s) {
                              drawBack(p, s, QColor(110, 50, 160), QColor(255, 210, 120), true);
                          }});
    Registry::addPicture({"card_front.png", kBetCard, drawBetCardFront});
    Registry::addPicture({"card_back.png", kBetCard, [](QPainter& p, const QSizeF& s) {
                              drawBack(p, s, QColor(20, 150, 100), QColor(255, 230, 140), true);
                          }});
    Registry::addPicture({"card_roulette_front.png", {42, 58}, drawRouletteFront});
    Registry::addPicture({"game_card_big_bg.png", kBetCard, drawBigCardBackground});
    // The range 1 to 6 matches the six cases of drawVegetable's (number - 1) % 6.
    Registry::addPictureSeries("card_logo_%1.png", 1, 6, {36, 36}, drawVegetable);
    Registry::addPicture({"card_my_chips_bg.png", {30, 14}, drawMyChipsBadge});
    Registry::addPicture({"card_other_chips_bg", {46, 16}, drawOtherChipsBadge});
    return true;
}();

} // namespace CardPicturesDetail
