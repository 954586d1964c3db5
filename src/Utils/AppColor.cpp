#include "Utils/AppColor.h"

#include <QRandomGenerator>
#include <QVector>

namespace AppColorDetail {

// The integer value of a level given as a number or as text ("3" -> 3, "3a" -> 3, "abc" -> 0).
int levelNumber(const QVariant& level)
{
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
    return ok && value > -1e9 && value < 1e9 ? int(value) : 0;
}

// The 11 level colours, built on first use and kept for the whole run.
const QVector<QColor>& levelColors()
{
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
    if (n < 1 || n > 11)
        return {};
    return AppColorDetail::levelColors().at(n - 1);
}
