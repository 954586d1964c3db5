// Icons of the games, under the names the configuration's "icon" gives (the game picker shows them).
#include "Paint.h"
#include "Registry.h"

namespace GameIconPicturesDetail {

using namespace assetgen;

// gameId forms the picture name, for example "game_1001". glyph is UTF-8 text drawn on the icon,
// and colour is the tile's base.
struct GameIcon {
    int gameId;
    const char* glyph;
    QColor colour;
};

const GameIcon kIcons[] = {
    {1001, "翻", colors::kMain},
    {1002, "转", colors::kOrange},
    {1003, "牛", colors::kPink},
    {1004, "德", colors::kPurple},
    {1005, "三", colors::kNightBlue},
};

void drawIcon(QPainter& p, const QSizeF& s, const GameIcon& icon)
{
    const QRectF r(1, 1, s.width() - 2, s.height() - 2);
    // The corner radius is 22% of the width, which is 13.2 for the 60x60 registration.
    fillRoundedVertical(p, r, s.width() * 0.22, icon.colour.lighter(125), icon.colour.darker(115));
    drawGlow(p, QPointF(r.center().x(), r.top() + r.height() * 0.3), r.width() * 0.45, withAlpha(Qt::white, 60));
    // A coin 30% of the tile's size sits near the lower right corner.
    drawCoin(p, QRectF(r.right() - r.width() * 0.36, r.bottom() - r.height() * 0.36, r.width() * 0.3, r.height() * 0.3));
    // The glyph is raised 2 units, and its font is 48% of the height truncated: int(28.8) = 28
    // points for 60x60.
    drawShadowText(p, r.adjusted(0, -2, 0, -2), QString::fromUtf8(icon.glyph), uiFont(int(s.height() * 0.48), QFont::Bold),
                   Qt::white);
}

bool registerAll()
{
    for (const GameIcon& icon : kIcons)
        Registry::addPicture({QStringLiteral("game_%1").arg(icon.gameId), {60, 60},
                              [icon](QPainter& p, const QSizeF& s) { drawIcon(p, s, icon); }});
    return true;
}

// Calling registerAll from this constant's initialiser registers the five icons during static
// initialisation.
const bool kRegistered = registerAll();

} // namespace GameIconPicturesDetail
