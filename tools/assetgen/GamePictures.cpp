// Pictures of the game screens: chips and their digits, the tip banner and its prompts, the bar buttons,
// the countdown badge, medals, gifts and the parts of the pop-ups.
#include "Paint.h"
#include "Registry.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

namespace GamePicturesDetail {

using namespace assetgen;

// One digit of a chip value: gold with a dark outline, legible on any chip.
void drawDigit(QPainter& p, const QSizeF& s, int digit)
{
    // The digit's outline is built at the origin. Translating it by the picture's centre minus the
    // outline's bounding-box centre centres the glyph itself, whatever the font's baseline and
    // side bearings.
    QFont f = uiFont(13, QFont::Black);
    QPainterPath path;
    path.addText(0, 0, f, QString::number(digit));
    const QRectF box = path.boundingRect();
    path.translate(s.width() / 2 - box.center().x(), s.height() / 2 - box.center().y());
    // The dark stroke is drawn first and the fill second. The fill covers the stroke's inner half,
    // leaving a dark outline about 1.1 wide outside the glyph.
    p.setPen(QPen(QColor(80, 30, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    QLinearGradient g(QPointF(0, 0), QPointF(0, s.height()));
    g.setColorAt(0, QColor(255, 250, 210));
    g.setColorAt(1, QColor(255, 200, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path);
}

void drawTipBackground(QPainter& p, const QSizeF& s)
{
    // Insetting by 1 keeps the 1.4 gold rim inside the picture.
    const QRectF r(QPointF(1, 1), s - QSizeF(2, 2));
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(60, 30, 90, 235));
    g.setColorAt(1, QColor(30, 10, 50, 235));
    p.setPen(QPen(colors::kGolden, 1.4));
    p.setBrush(g);
    // A radius of half the height gives capsule ends: 18 for the 236x36 rectangle of the 238x38
    // picture. The inner line, 2.5 in with radius 15.5, runs parallel to it.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(QPen(QColor(255, 255, 255, 50), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), r.height() / 2 - 2.5, r.height() / 2 - 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(colors::kGolden);
    // Two small gold stars are placed 14 units in from each rounded end.
    p.drawPath(starPath(QPointF(r.left() + 14, r.center().y()), 5, 2));
    p.drawPath(starPath(QPointF(r.right() - 14, r.center().y()), 5, 2));
}

// A tip's prompt: the text in white with a gold glow, centred on a transparent picture.
void drawTipText(QPainter& p, const QSizeF& s, const QString& text)
{
    QFont f = uiFont(15, QFont::Bold);
    p.setFont(f);
    const QRectF r(QPointF(0, 0), s);
    p.setPen(QColor(255, 170, 40, 110));
    // Four translucent gold copies offset 0.8 left, right, up and down form the glow. The pale
    // text drawn last covers their middle.
    for (const QPointF& d : {QPointF(-0.8, 0), QPointF(0.8, 0), QPointF(0, -0.8), QPointF(0, 0.8)})
        p.drawText(r.translated(d), Qt::AlignCenter, text);
    p.setPen(QColor(255, 246, 220));
    p.drawText(r, Qt::AlignCenter, text);
}

void drawRoundBadge(QPainter& p, const QSizeF& s, const QColor& rim)
{
    const QPointF c(s.width() / 2, s.height() / 2);
    // The radius is one less than half the shorter side, so the 1.4 rim, with a half-width of 0.7,
    // stays inside.
    const qreal radius = qMin(s.width(), s.height()) / 2 - 1;
    p.setPen(QPen(rim, 1.4));
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawEllipse(c, radius, radius);
}

void drawTimerBadge(QPainter& p, const QSizeF& s)
{
    drawRoundBadge(p, s, colors::kGolden);
    const QPointF c(s.width() / 2, s.height() / 2);
    const qreal radius = qMin(s.width(), s.height()) / 2 - 1;
    p.setPen(QPen(QColor(254, 183, 59, 120), 1.2, Qt::SolidLine, Qt::RoundCap));
    // Twelve ticks every 30° (π/6 radians), from 78% to 90% of the radius. For 32x32 the radius is
    // 15, so each tick runs from 11.7 to 13.5.
    for (int i = 0; i < 12; ++i) {
        const qreal a = i * M_PI / 6;
        p.drawLine(QPointF(c.x() + std::cos(a) * radius * 0.78, c.y() + std::sin(a) * radius * 0.78),
                   QPointF(c.x() + std::cos(a) * radius * 0.9, c.y() + std::sin(a) * radius * 0.9));
    }
}

void drawHistoryButton(QPainter& p, const QSizeF& s)
{
    drawRoundBadge(p, s, QColor(255, 255, 255, 200));
    const QPointF c(s.width() / 2, s.height() / 2);
    // A list with a clock hand: the past rounds.
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int i = -1; i <= 1; ++i)
        p.drawLine(QPointF(c.x() - 6, c.y() + i * 5), QPointF(c.x() + 6, c.y() + i * 5));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(c.x() - 8.5, c.y() + i * 5), 1.1, 1.1);
}

void drawClearBetButton(QPainter& p, const QSizeF& s)
{
    drawRoundBadge(p, s, QColor(255, 120, 100));
    const QPointF c(s.width() / 2, s.height() / 2);
    // A 14x14 chip under a white cross.
    drawChip(p, QRectF(c.x() - 7, c.y() - 7, 14, 14), QColor(200, 60, 60));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
    p.drawLine(c + QPointF(4, -4), c + QPointF(-4, 4));
}

void drawCheckbox(QPainter& p, const QSizeF& s, bool on)
{
    const QRectF r(QPointF(1, 1), s - QSizeF(2, 2));
    // When on, the border and the fill are both kMain, and the tick is drawn in white.
    p.setPen(QPen(on ? colors::kMain : QColor(255, 255, 255, 200), 1.2));
    p.setBrush(on ? colors::kMain : QColor(0, 0, 0, 60));
    p.drawRoundedRect(r, 3, 3);
    if (on) {
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(r.left() + r.width() * 0.22, r.center().y());
        tick.lineTo(r.left() + r.width() * 0.43, r.bottom() - r.height() * 0.24);
        tick.lineTo(r.right() - r.width() * 0.2, r.top() + r.height() * 0.26);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
}

void drawRecharge(QPainter& p, const QSizeF& s)
{
    const QPointF c(s.width() / 2, s.height() / 2);
    const qreal radius = qMin(s.width(), s.height()) / 2 - 1;
    QLinearGradient g(QPointF(0, 0), QPointF(0, s.height()));
    g.setColorAt(0, QColor(255, 200, 80));
    g.setColorAt(1, QColor(240, 130, 20));
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.setBrush(g);
    p.drawEllipse(c, radius, radius);
    // A white plus sign whose arms reach 45% of the radius.
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-radius * 0.45, 0), c + QPointF(radius * 0.45, 0));
    p.drawLine(c + QPointF(0, -radius * 0.45), c + QPointF(0, radius * 0.45));
}

void drawTab(QPainter& p, const QSizeF& s)
{
    // A radius of half the height makes a full capsule, 14 for the 80x28 tab.
    fillRoundedVertical(p, QRectF(QPointF(0, 0), s), s.height() / 2, QColor(40, 200, 130), QColor(12, 130, 80));
}

// Medals of the first three places: gold, silver and bronze discs on a ribbon, with the place.
void drawMedal(QPainter& p, const QSizeF& s, int place)
{
    // Place 1 is gold and 2 is silver; any other place, here 3, is bronze. The ribbon colour
    // follows the same three-way choice.
    const QColor metal = place == 1 ? QColor(250, 190, 40) : place == 2 ? QColor(200, 205, 215) : QColor(205, 127, 60);
    const qreal w = s.width();
    p.setPen(Qt::NoPen);
    p.setBrush(place == 1 ? QColor(220, 50, 60) : place == 2 ? QColor(50, 120, 220) : QColor(40, 160, 90));
    QPainterPath ribbon;
    // Two bands run from the top corners and meet at 45% of the height, with a notch down to 20%
    // between them.
    ribbon.moveTo(w * 0.18, 0);
    ribbon.lineTo(w * 0.46, s.height() * 0.45);
    ribbon.lineTo(w * 0.54, s.height() * 0.45);
    ribbon.lineTo(w * 0.82, 0);
    ribbon.lineTo(w * 0.62, 0);
    ribbon.lineTo(w * 0.5, s.height() * 0.2);
    ribbon.lineTo(w * 0.38, 0);
    ribbon.closeSubpath();
    p.drawPath(ribbon);
    // For 18x24 the disc is centred at (9, 15.36) with radius 6.48, so its bottom at 21.84 stays
    // inside the picture.
    const QPointF c(w / 2, s.height() * 0.64);
    const qreal r = w * 0.36;
    drawShadedDisc(p, c, r, metal, 140, 125, 150);
    // The font is 1.2 times the radius, truncated: int(7.776) = 7 points for 18x24.
    p.setFont(uiFont(int(r * 1.2), QFont::Black));
    p.setPen(QColor(255, 255, 255, 235));
    p.drawText(QRectF(c.x() - r, c.y() - r - 0.5, 2 * r, 2 * r), Qt::AlignCenter, QString::number(place));
}


// A dark panel with a gold rim: the background of the pop-ups.
void drawPanel(QPainter& p, const QSizeF& s)
{
    const QRectF r(QPointF(1, 1), s - QSizeF(2, 2));
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(70, 36, 110));
    g.setColorAt(1, QColor(30, 14, 54));
    p.setPen(QPen(colors::kGolden, 1.5));
    p.setBrush(g);
    p.drawRoundedRect(r, 10, 10);
}

void drawCloseButton(QPainter& p, const QSizeF& s)
{
    const QPointF c(s.width() / 2, s.height() / 2);
    // The cross arms reach 40% of the radius from the centre.
    const qreal r = qMin(s.width(), s.height()) / 2 - 1;
    p.setPen(QPen(QColor(255, 255, 255, 220), 1.2));
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-r * 0.4, -r * 0.4), c + QPointF(r * 0.4, r * 0.4));
    p.drawLine(c + QPointF(r * 0.4, -r * 0.4), c + QPointF(-r * 0.4, r * 0.4));
}

void drawGiftHighlight(QPainter& p, const QSizeF& s)
{
    // A tick in a gold circle, placed at the chosen gift's lower right.
    const QPointF c(s.width() / 2, s.height() / 2);
    const qreal r = qMin(s.width(), s.height()) / 2 - 1;
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(colors::kOrange);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    // The tick runs from the left of centre down to a point just below it and up to the upper
    // right.
    tick.moveTo(c + QPointF(-r * 0.45, 0));
    tick.lineTo(c + QPointF(-r * 0.1, r * 0.38));
    tick.lineTo(c + QPointF(r * 0.5, -r * 0.35));
    p.drawPath(tick);
}

void drawNewestMark(QPainter& p, const QSizeF& s)
{
    const QRectF r(QPointF(0.5, 0.5), s - QSizeF(1, 1));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 60, 60));
    p.drawRoundedRect(r, 3, 3);
    p.setFont(uiFont(9, QFont::Bold));
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("最新"));
}

void drawWinTitle(QPainter& p, const QSizeF& s)
{
    const QRectF r(QPointF(0, 0), s);
    QFont f = uiFont(22, QFont::Black);
    QPainterPath path;
    path.addText(0, 0, f, QStringLiteral("恭喜您"));
    const QRectF box = path.boundingRect();
    // The title is centred on its own bounding box, as in drawDigit.
    path.translate(r.center() - box.center());
    // As in drawDigit, the stroke is drawn before the fill, so about 1.5 of the 3-wide dark stroke
    // shows outside the letters.
    p.setPen(QPen(QColor(120, 40, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(255, 250, 200));
    g.setColorAt(1, QColor(255, 180, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path);
}

// name is the registered picture name, and text is the UTF-8 prompt drawn by drawTipText.
struct Tip {
    const char* name;
    const char* text;
};

// Twenty-two prompts, each registered at 200x26.
const Tip kTips[] = {
    {"game_tip_dealer_startGame", "请点击开始游戏"},
    {"game_tip_dealer_draw1", "请抽取3张牌"},
    {"game_tip_dealer_draw2", "请点击牌堆发牌"},
    {"game_tip_dealer_flop1", "请为大家翻牌"},
    {"game_tip_dealer_flop2", "请按住转盘蓄力开奖"},
    {"game_tip_dealer_waitBet1", "观众正在下注..."},
    {"game_tip_dealer_waitBet2", "观众正在竞猜..."},
    {"game_tip_dealer_waitAddBet", "观众正在加注..."},
    {"game_tip_dealer_waitResult", "正在结算,请稍候..."},
    {"game_tip_user_addBet", "可以加注了"},
    {"game_tip_user_cannotAddBet", "本局未下注,不能加注"},
    {"game_tip_user_cannotAddBet2", "上一轮未加注,不能加注"},
    {"game_tip_user_lose1", "很遗憾,您输了"},
    {"game_tip_user_lose2", "很遗憾,没有猜中"},
    {"game_tip_user_sameresult", "本局平局"},
    {"game_tip_user_startBet1", "开始下注啦"},
    {"game_tip_user_startBet3", "开始竞猜,点击卡牌下注"},
    {"game_tip_user_waitDraw1", "主播正在抽牌..."},
    {"game_tip_user_waitDraw2", "主播正在发牌..."},
    {"game_tip_user_waitFlop1", "等待主播翻牌..."},
    {"game_tip_user_waitFlop2", "等待主播转动转盘..."},
    {"game_tip_user_waitStartGame", "等待主播开始游戏..."},
};

// As in the other files, initialising this constant runs every registration of this file once
// during static initialisation.
const bool kRegistered = [] {
    Registry::addPicture({"btn_coin_bg.png", {34, 34}, [](QPainter& p, const QSizeF& s) {
                              drawChip(p, QRectF(QPointF(0, 0), s), QColor(40, 120, 210));
                          }});
    // The coins of the balance have one picture wherever they show: the chip icon is the gold coin.
    Registry::addPicture({"game_chips_icon", {22, 22}, [](QPainter& p, const QSizeF& s) {
                              drawCoin(p, QRectF(QPointF(0, 0), s));
                          }});
    Registry::addPicture({"game_coin_icon", {18, 18}, [](QPainter& p, const QSizeF& s) {
                              drawCoin(p, QRectF(QPointF(0, 0), s));
                          }});
    // Ten digit pictures, 0 through 9, each 8x13.
    Registry::addPictureSeries("coin_number_%1.png", 0, 9, {8, 13}, drawDigit);
    Registry::addPicture({"game_tip_bg.png", {238, 38}, drawTipBackground});
    for (const Tip& tip : kTips) {
        // The text is decoded once per tip and captured by value in its drawer.
        const QString text = QString::fromUtf8(tip.text);
        Registry::addPicture({QString::fromLatin1(tip.name), {200, 26},
                              [text](QPainter& p, const QSizeF& s) { drawTipText(p, s, text); }});
    }
    Registry::addPicture({"button_game_timer", {32, 32}, drawTimerBadge});
    Registry::addPicture({"button_game_history", {30, 30}, drawHistoryButton});
    Registry::addPicture({"button_game_clearbet", {30, 30}, drawClearBetButton});
    Registry::addPicture({"game_checkbox_off", {16, 16}, [](QPainter& p, const QSizeF& s) { drawCheckbox(p, s, false); }});
    Registry::addPicture({"game_checkbox_on", {16, 16}, [](QPainter& p, const QSizeF& s) { drawCheckbox(p, s, true); }});
    Registry::addPicture({"game_btn_recharge", {22, 22}, drawRecharge});
    Registry::addPicture({"game_tab", {80, 28}, drawTab});
    // Medal pictures for places 1 to 3, matching drawMedal's three colour choices.
    Registry::addPictureSeries("game_rank_%1", 1, 3, {18, 24}, drawMedal);
    // The gift picker's pictures: each gift as the resource host draws it.
    Registry::addPictureSeries("live_gift_%1", 1, 12, {40, 40}, drawGiftFigure);
    Registry::addPicture({"game_popup_bg", {300, 180}, drawPanel});
    Registry::addPicture({"game_close_btn", {24, 24}, drawCloseButton});
    Registry::addPicture({"game_gift_highlight", {16, 16}, drawGiftHighlight});
    Registry::addPicture({"game_history_new", {26, 14}, drawNewestMark});
    Registry::addPicture({"game_win_title", {140, 34}, drawWinTitle});
    return true;
}();

} // namespace GamePicturesDetail
