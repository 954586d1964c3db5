#include "kit/Font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <QtMath>

#include <clocale>
#include <dlfcn.h>
#include <string>

namespace kit {

const QString Font::kSystemFamily = QStringLiteral("Noto Sans CJK SC");
const QString Font::kEmojiFamily = QStringLiteral("Noto Color Emoji");

namespace FontDetail {

// Pixel sizes are whole numbers in Qt; points map 1:1 to pixels in the scene.
void applySize(QFont& f, qreal size)
{
    f.setPixelSize(qMax(1, qRound(size)));
}

QFont make(QStringList families, qreal size, QFont::Weight weight)
{
    QFont f;
    // Emoji come from the colour emoji family: left to the platform's own fallback, some would be drawn
    // from a black-and-white symbol font, or not at all.
    families << Font::kEmojiFamily;
    f.setFamilies(families);
    f.setStyleHint(QFont::SansSerif);
    f.setWeight(weight);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    applySize(f, size);
    return f;
}

bool installed(const QString& family)
{
    static QHash<QString, bool> known;
    auto it = known.find(family);
    if (it != known.end())
        return *it;
    const bool has = QFontDatabase::hasFamily(family);
    known.insert(family, has);
    return has;
}

} // namespace FontDetail

void Font::loadFontList()
{
    QFontDatabase::hasFamily(kSystemFamily);
}

void Font::drawAlikeInEveryLocale()
{
    QFont base = QGuiApplication::font();
    base.setFamilies({kSystemFamily, kEmojiFamily});
    QGuiApplication::setFont(base);

    // The shaper's default language is read from the C library's character locale on its first use and kept
    // for the whole process: asked for it once under the C locale, it keeps that one.
    using DefaultLanguage = const void* (*)();
    const auto defaultLanguage = reinterpret_cast<DefaultLanguage>(dlsym(RTLD_DEFAULT, "hb_language_get_default"));
    if (!defaultLanguage)
        return;
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string kept = current ? current : "C";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "C");
    defaultLanguage();
    std::setlocale(LC_CTYPE, kept.c_str());
}

void Font::loadSystemFamily()
{
    QFontMetricsF(systemFont(15)).horizontalAdvance(QStringLiteral("Aa 1 \u8df3\u8fc7"));
}

QFont Font::systemFont(qreal size)
{
    return FontDetail::make({kSystemFamily}, size, QFont::Normal);
}

QFont Font::boldSystemFont(qreal size)
{
    return FontDetail::make({kSystemFamily}, size, QFont::Bold);
}

QFont Font::systemFont(qreal size, QFont::Weight weight)
{
    return FontDetail::make({kSystemFamily}, size, weight);
}

QFont Font::fontWithName(const QString& name, qreal size)
{
    QString family = name;
    QFont::Weight weight = QFont::Normal;
    const int dash = name.lastIndexOf(QLatin1Char('-'));
    if (dash > 0) {
        static const QHash<QString, QFont::Weight> weights = {
            {QStringLiteral("thin"), QFont::Thin},         {QStringLiteral("ultralight"), QFont::ExtraLight},
            {QStringLiteral("light"), QFont::Light},       {QStringLiteral("regular"), QFont::Normal},
            {QStringLiteral("medium"), QFont::Medium},     {QStringLiteral("semibold"), QFont::DemiBold},
            {QStringLiteral("bold"), QFont::Bold},         {QStringLiteral("heavy"), QFont::ExtraBold},
            {QStringLiteral("black"), QFont::Black},       {QStringLiteral("boldmt"), QFont::Bold},
        };
        const QString suffix = name.mid(dash + 1).toLower();
        auto it = weights.find(suffix);
        if (it != weights.end()) {
            weight = *it;
            family = name.left(dash);
        }
    }
    QStringList families;
    if (FontDetail::installed(family))
        families << family;
    families << kSystemFamily;
    return FontDetail::make(families, size, weight);
}

QFont Font::withSize(const QFont& font, qreal size)
{
    QFont f = font;
    FontDetail::applySize(f, size);
    return f;
}

qreal Font::size(const QFont& font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

qreal Font::lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

} // namespace kit
