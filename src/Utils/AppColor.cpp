/*
 * Gives fixed palette colours by value, maps a user level to a colour through a table built once,
 * and measures legibility by the sRGB formulas. relativeLuminance feeds contrastRatio, and over
 * blends a translucent colour onto an opaque one. lightenedForContrast uses both: it steps a
 * colour toward white through over until contrastRatio against the background reaches the
 * requested ratio.
 */
#include "Utils/AppColor.h"

#include <QRandomGenerator>
#include <QVector>

#include <cmath>

namespace AppColorDetail {

// The integer value of a level given as a number or as text ("3" -> 3, "3a" -> 3, "abc" -> 0).
int levelNumber(const QVariant& level)
{
    // Text takes an optional sign and the ASCII digits after it as a prefix. The prefix is parsed
    // with toInt, so "-" alone, an empty prefix or a value too large for int all fail and give 0.
    if (level.typeId() == QMetaType::QString || level.typeId() == QMetaType::QByteArray) {
        const QString text = level.toString().trimmed();
        int i = 0;
        if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
            ++i;
        while (i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9')
            ++i;
        bool ok = false;
        const int value = text.left(i).toInt(&ok);
        return ok ? value : 0;
    }
    bool ok = false;
    const double value = level.toDouble(&ok);
    // Numbers beyond ±1e9 or values that are not numeric give 0, which keeps the int conversion in
    // range. Conversion truncates toward zero, so 3.9 gives 3.
    return ok && value > -1e9 && value < 1e9 ? int(value) : 0;
}

// The 11 level colours, built on first use and kept for the whole run.
const QVector<QColor>& levelColors()
{
    // Entry i holds level i + 1. Levels 1 to 3 share one colour, and so do levels 9 to 11.
    static const QVector<QColor> colors{
        {143, 99, 200}, {143, 99, 200}, {143, 99, 200}, {41, 142, 238}, {18, 239, 226}, {40, 194, 127},
        {255, 198, 0},  {255, 128, 0},  {240, 78, 63},  {240, 78, 63},  {240, 78, 63},
    };
    return colors;
}

} // namespace AppColorDetail

QColor AppColor::mainColor()
{
    return {11, 198, 121};
}

QColor AppColor::mainGrayColor()
{
    return {199, 199, 199};
}

QColor AppColor::mainBlackColor()
{
    return {70, 70, 70};
}

QColor AppColor::mainLightGrayColor()
{
    return {151, 151, 151};
}

QColor AppColor::pinkColor()
{
    return {255, 56, 159};
}

QColor AppColor::goldenColor()
{
    return {254, 183, 59};
}

QColor AppColor::mainOrangeColor()
{
    return {255, 152, 48};
}

QColor AppColor::mainLightOrangeColor()
{
    return {255, 186, 0};
}

QColor AppColor::mainLightBlueColor()
{
    return {229, 247, 249};
}

QColor AppColor::mainDarkBuleColor()
{
    return {164, 188, 191};
}

QColor AppColor::mainPurpleColor()
{
    return {142, 102, 198};
}

QColor AppColor::mainBlackBackgroundColor()
{
    return QColor::fromRgbF(0, 0, 0, 0.6f);
}

QColor AppColor::mainWhiteSepratorColor()
{
    return QColor::fromRgbF(1, 1, 1, 0.1f);
}

QColor AppColor::textGrayColor()
{
    return {89, 89, 89};
}

QColor AppColor::separatorGrayColor()
{
    return {220, 220, 220};
}

QColor AppColor::lightGrayColor()
{
    return {192, 192, 192};
}

QColor AppColor::disabledGrayColor()
{
    return {170, 170, 170};
}

QColor AppColor::actionBlueColor()
{
    return {0, 122, 255};
}

QColor AppColor::destructiveRedColor()
{
    return {230, 60, 50};
}

QColor AppColor::plainRedColor()
{
    return {232, 60, 40};
}

QColor AppColor::loginBackgroundColor()
{
    return {20, 48, 64};
}

QColor AppColor::loginShadeColor()
{
    return {18, 40, 56};
}

QColor AppColor::loginFieldBorderColor()
{
    return {60, 99, 118};
}

QColor AppColor::loginHintColor()
{
    return {114, 162, 180};
}

QColor AppColor::bannerMessageColor()
{
    return {64, 64, 72};
}

QColor AppColor::bannerWarningColor()
{
    return {255, 177, 40};
}

QColor AppColor::bannerErrorColor()
{
    return {220, 59, 59};
}

QColor AppColor::bannerSuccessColor()
{
    return {95, 186, 83};
}

QColor AppColor::whiteColor(int alpha)
{
    // qBound clamps the alpha, so 300 becomes 255 and -5 becomes 0.
    return {255, 255, 255, qBound(0, alpha, 255)};
}

QColor AppColor::blackColor(int alpha)
{
    return {0, 0, 0, qBound(0, alpha, 255)};
}

QColor AppColor::randomColor()
{
    QRandomGenerator* rng = QRandomGenerator::global();
    return {int(rng->bounded(255)), int(rng->bounded(255)), int(rng->bounded(255))};
}

QColor AppColor::lvlColorWithLvl(const QVariant& level)
{
    const int n = AppColorDetail::levelNumber(level);
    // Unparsable input arrives here as 0. It returns a default-constructed, invalid QColor, as
    // does "12"; level 5 reads index 4.
    if (n < 1 || n > 11)
        return {};
    return AppColorDetail::levelColors().at(n - 1);
}

qreal AppColor::relativeLuminance(const QColor& color)
{
    // Undoes sRGB gamma for one channel. For example 0.5 gives ((0.5 + 0.055) / 1.055)^2.4 ≈
    // 0.214, while values up to 0.04045 are simply divided by 12.92.
    const auto linear = [](qreal c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // Converting to RGB lets colours held in another spec report meaningful redF, greenF and
    // blueF.
    const QColor c = color.toRgb();
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

qreal AppColor::contrastRatio(const QColor& a, const QColor& b)
{
    const qreal la = relativeLuminance(a);
    const qreal lb = relativeLuminance(b);
    // Taking max over min keeps the ratio at 1 or above, whatever the argument order; white
    // against black gives 1.05 / 0.05 = 21.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor AppColor::over(const QColor& top, const QColor& bottom)
{
    const QColor t = top.toRgb();
    const QColor b = bottom.toRgb();
    // Only top's alpha weights the blend, and bottom's alpha is ignored. fromRgbF's default alpha
    // makes the result opaque: white at alpha 0.25 over black gives 0.25 in each channel.
    const qreal a = t.alphaF();
    return QColor::fromRgbF(float(t.redF() * a + b.redF() * (1 - a)), float(t.greenF() * a + b.greenF() * (1 - a)),
                            float(t.blueF() * a + b.blueF() * (1 - a)));
}

QColor AppColor::lightenedForContrast(const QColor& color, const QColor& background, qreal ratio)
{
    // An invalid colour is returned as it is, without mixing.
    if (!color.isValid() || contrastRatio(color, background) >= ratio)
        return color;
    const QColor white = whiteColor(255);
    // The ratio grows with the share of white while the colour is the lighter of the two: the least share
    // that reaches it, to a hundredth.
    for (int share = 1; share <= 100; ++share) {
        QColor mixed = white;
        mixed.setAlphaF(float(share / 100.0));
        // Paints white at share% over the colour; at share 50, black becomes 0.5 grey in each
        // channel.
        const QColor candidate = over(mixed, color);
        if (contrastRatio(candidate, background) >= ratio)
            return candidate;
    }
    // Reached only when even the 100% share missed the ratio.
    return white;
}
