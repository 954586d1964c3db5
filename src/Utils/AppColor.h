#pragma once
#include <QColor>
#include <QVariant>

// The application's palette. Each routine gives a new colour, opaque unless stated.
class AppColor {
public:
    static QColor mainColor();                // 11, 198, 121
    static QColor mainGrayColor();            // 199, 199, 199
    static QColor mainBlackColor();           // 70, 70, 70
    static QColor mainLightGrayColor();       // 151, 151, 151
    static QColor pinkColor();                // 255, 56, 159
    static QColor goldenColor();              // 254, 183, 59
    static QColor mainOrangeColor();          // 255, 152, 48
    static QColor mainLightOrangeColor();     // 255, 186, 0
    static QColor mainLightBlueColor();       // 229, 247, 249
    static QColor mainDarkBuleColor();        // 164, 188, 191
    static QColor mainPurpleColor();          // 142, 102, 198
    static QColor mainBlackBackgroundColor(); // black at alpha 0.6
    static QColor mainWhiteSepratorColor();   // white at alpha 0.1

    // Shades the screens share beyond the main palette.
    static QColor textGrayColor();            // 89, 89, 89: titles and messages on white
    static QColor separatorGrayColor();       // 220, 220, 220: hairlines on white, unselected segment titles
    static QColor lightGrayColor();           // 192, 192, 192: page dots, thin outlines, disabled input text
    static QColor disabledGrayColor();        // 170, 170, 170: a disabled main button
    static QColor actionBlueColor();          // 0, 122, 255: the plain button of a message box
    static QColor destructiveRedColor();      // 230, 60, 50: the doing button of a message box
    static QColor plainRedColor();            // 232, 60, 40: the plain segment control
    static QColor loginBackgroundColor();     // 20, 48, 64
    static QColor loginShadeColor();          // 18, 40, 56: behind the login background picture
    static QColor loginFieldBorderColor();    // 60, 99, 118
    static QColor loginHintColor();           // 114, 162, 180: placeholders and hints of the login screens
    static QColor bannerMessageColor();       // 64, 64, 72
    static QColor bannerWarningColor();       // 255, 177, 40
    static QColor bannerErrorColor();         // 220, 59, 59
    static QColor bannerSuccessColor();       // 95, 186, 83
    // White and black with an alpha of 0 to 255 (dims, strips, translucent fills and texts).
    static QColor whiteColor(int alpha);
    static QColor blackColor(int alpha);

    // Each of red, green and blue drawn from 0 to 254.
    static QColor randomColor();

    // Colour of a user level (text or number, read as an integer); an invalid colour (none) outside 1 to 11,
    // which leaves a label at its default text colour.
    static QColor lvlColorWithLvl(const QVariant& level);

    // Legibility. The relative luminance of a colour's red, green and blue (0 for black, 1 for white), and the
    // contrast ratio of two of them (1:1 for the same, 21:1 for black and white), by the usual formulas of
    // sRGB; alpha is not read.
    static qreal relativeLuminance(const QColor& color);
    static qreal contrastRatio(const QColor& a, const QColor& b);
    // What top, with its alpha, gives drawn over the opaque colour bottom (blended per channel, as the
    // painter blends).
    static QColor over(const QColor& top, const QColor& bottom);
    // The colour mixed toward white by the least share that reaches the ratio against the opaque background
    // (the colour itself when it does already; white when nothing does).
    static QColor lightenedForContrast(const QColor& color, const QColor& background, qreal ratio);
};
