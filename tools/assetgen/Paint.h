#pragma once
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

// Drawing helpers shared by the picture files: the application's palette, fonts with Chinese glyphs, and
// the shapes several pictures reuse (logo, star, coin, gift box, soft lights).
namespace assetgen {

namespace colors {
inline const QColor kMain{11, 198, 121};
inline const QColor kMainDark{6, 150, 96};
inline const QColor kPink{255, 56, 159};
inline const QColor kGolden{254, 183, 59};
inline const QColor kOrange{255, 152, 48};
inline const QColor kLightOrange{255, 186, 0};
inline const QColor kPurple{142, 102, 198};
inline const QColor kGray{199, 199, 199};
inline const QColor kLightGray{151, 151, 151};
inline const QColor kBlack{70, 70, 70};
inline const QColor kNight{28, 22, 58};
inline const QColor kNightBlue{20, 40, 92};
} // namespace colors

// Colour of a user level (1 to 11; levels above 11 take the colour of 11, below 1 that of 1).
QColor levelColor(int level);

// The sans-serif face with Chinese glyphs, sized in points of the picture.
QFont uiFont(int pixelSize, QFont::Weight weight = QFont::Normal);

QColor withAlpha(QColor c, int alpha);
QColor mix(const QColor& a, const QColor& b, qreal t);

// Fills the whole picture with a vertical gradient.
void fillVertical(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom);
void fillRoundedVertical(QPainter& p, const QRectF& r, qreal radius, const QColor& top, const QColor& bottom);
// Translucent circles of light scattered over r (the same picture every run for a given seed).
void drawBokeh(QPainter& p, const QRectF& r, quint32 seed, int count, const QColor& tint);
// A radial glow around a centre.
void drawGlow(QPainter& p, const QPointF& centre, qreal radius, const QColor& colour);
// Text centred in r with a soft drop shadow.
void drawShadowText(QPainter& p, const QRectF& r, const QString& text, const QFont& font, const QColor& colour,
                    int flags = Qt::AlignCenter);

QPainterPath starPath(const QPointF& centre, qreal outer, qreal inner, int points = 5);
// The application's logo: a rounded tile with a play mark and a chip, filling r.
void drawLogo(QPainter& p, const QRectF& r);
// A gold coin with a rim, centred in r.
void drawCoin(QPainter& p, const QRectF& r, const QColor& base = colors::kGolden);
// The figure of a gift of the world (1 lollipop, 2 rose, 3 bouquet, 4 red packet, 5 ring, 6 pair of rings,
// 7 sports car, 8 ship; a gift box for any other id), filling a picture of size s; the same figures play
// in the gifts' large animations.
void drawGiftFigure(QPainter& p, const QSizeF& s, int giftId);
// A wrapped gift box in r.
void drawGiftBox(QPainter& p, const QRectF& r, const QColor& box, const QColor& ribbon);
// A playing card (back or face with a rank and a suit) in r, turned by angle degrees about its centre.
void drawCard(QPainter& p, const QRectF& r, qreal angle, const QString& rank, bool red, bool back);

// A disc lit from the upper left, with a darker rim (light, dark and rim as QColor lighter/darker factors).
void drawShadedDisc(QPainter& p, const QPointF& c, qreal radius, const QColor& base, int light, int dark, int rim);
// A casino chip filling r: a coloured disc with white edge spots and an inner ring.
void drawChip(QPainter& p, const QRectF& r, const QColor& base);

} // namespace assetgen
