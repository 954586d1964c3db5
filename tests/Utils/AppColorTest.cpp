/*
 * Checks each palette getter against exact RGB channels and an alpha fraction. It checks that
 * random colours never reach 255 in any channel and are always opaque, and it maps member levels,
 * given as text, integers, doubles or nothing, to colour bands.
 */
#include "Utils/AppColor.h"

#include <gtest/gtest.h>

namespace AppColorTestCases {

// One expected colour: the getter to call, its 0–255 channels, and its alpha as a fraction from 0
// to 1.
struct PaletteCase {
    const char* name;
    QColor (*colour)();
    int r, g, b;
    double alpha;
};

const PaletteCase kPalette[] = {
    {"mainColor", AppColor::mainColor, 11, 198, 121, 1},
    {"mainGrayColor", AppColor::mainGrayColor, 199, 199, 199, 1},
    {"mainBlackColor", AppColor::mainBlackColor, 70, 70, 70, 1},
    {"mainLightGrayColor", AppColor::mainLightGrayColor, 151, 151, 151, 1},
    {"pinkColor", AppColor::pinkColor, 255, 56, 159, 1},
    {"goldenColor", AppColor::goldenColor, 254, 183, 59, 1},
    {"mainOrangeColor", AppColor::mainOrangeColor, 255, 152, 48, 1},
    {"mainLightOrangeColor", AppColor::mainLightOrangeColor, 255, 186, 0, 1},
    {"mainLightBlueColor", AppColor::mainLightBlueColor, 229, 247, 249, 1},
    {"mainDarkBuleColor", AppColor::mainDarkBuleColor, 164, 188, 191, 1},
    {"mainPurpleColor", AppColor::mainPurpleColor, 142, 102, 198, 1},
    {"mainBlackBackgroundColor", AppColor::mainBlackBackgroundColor, 0, 0, 0, 0.6},
    {"mainWhiteSepratorColor", AppColor::mainWhiteSepratorColor, 255, 255, 255, 0.1},
};

TEST(AppColor, PaletteValues)
{
    for (const PaletteCase& c : kPalette) {
        const QColor colour = c.colour();
        EXPECT_EQ(colour.red(), c.r) << c.name;
        EXPECT_EQ(colour.green(), c.g) << c.name;
        EXPECT_EQ(colour.blue(), c.b) << c.name;
        // The 0.002 tolerance covers an alpha held as an integer. For example, 0.1 × 255 = 25.5 is
        // stored as 26, which reads back as about 0.102.
        EXPECT_NEAR(colour.alphaF(), c.alpha, 0.002) << c.name;
    }
}

TEST(AppColor, RandomColourStaysBelowFullIntensity)
{
    // 200 draws give a rare 255 a chance to show; the brightest channel of each draw must stay at
    // or below 254.
    for (int i = 0; i < 200; ++i) {
        const QColor c = AppColor::randomColor();
        EXPECT_LE(qMax(c.red(), qMax(c.green(), c.blue())), 254);
        EXPECT_EQ(c.alpha(), 255);
    }
}

TEST(AppColor, LevelColours)
{
    const QColor purple(143, 99, 200), blue(41, 142, 238), cyan(18, 239, 226), green(40, 194, 127),
        yellow(255, 198, 0), orange(255, 128, 0), red(240, 78, 63);
    const struct {
        QVariant level;
        QColor expected; // invalid: none
    } cases[] = {
        {"0", {}},     {"1", purple},  {"3", purple}, {"4", blue},   {"5", cyan}, {"6", green},
        {"7", yellow}, {"8", orange},  {"9", red},    {"11", red},   {"12", {}},  {"abc", {}},
        {"", {}},      {QVariant(), {}}, {-1, {}},     {2, purple},   {10.0, red},
    };
    // Levels 1 to 3 are purple, 4 to 8 each have their own colour, and 9 to 11 are red. Level 0,
    // 12, -1, non-numeric text, empty text and a null variant give an invalid colour, and for
    // those only validity is compared.
    for (const auto& c : cases) {
        const QColor got = AppColor::lvlColorWithLvl(c.level);
        // The level's text form labels each failure, so the int 2 and the text "2" are told apart
        // only by their expected colours.
        EXPECT_EQ(got.isValid(), c.expected.isValid()) << c.level.toString().toStdString();
        if (c.expected.isValid()) {
            EXPECT_EQ(got, c.expected) << c.level.toString().toStdString();
        }
    }
}

} // namespace AppColorTestCases
