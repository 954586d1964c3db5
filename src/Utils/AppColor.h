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
    // Each of red, green and blue drawn from 0 to 254.
    static QColor randomColor();

    // Colour of a user level (text or number, read as an integer); an invalid colour (none) outside 1 to 11,
    // which leaves a label at its default text colour.
    static QColor lvlColorWithLvl(const QVariant& level);
};
