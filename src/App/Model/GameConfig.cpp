/*
 * Parses colour strings for the game configuration. colorWithString trims the text, then tries the
 * forms in order: an rgb() triple, then an 0x hex value, then one word that is either a # hex code
 * or a built-in name, optionally followed by an alpha word. Each failure returns through
 * invalid(), which logs the untrimmed text with a reason and yields an invalid QColor. Empty or
 * blank text returns an invalid colour without a log.
 */
#include "App/Model/GameConfig.h"
#include "Utils/KXLogger.h"
#include <QRegularExpression>

namespace GameConfigDetail {

// Empty input counts as not hex, so "#" or "0x" alone fails.
bool isHex(QStringView s)
{
    for (QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    return !s.isEmpty();
}

// Expects a lowercased name. An unknown name gives a default, invalid QColor, which the caller
// checks.
QColor named(const QString& lower)
{
    struct Entry { const char* name; float r, g, b, a; };
    static const Entry kNames[] = {
        {"clear", 0, 0, 0, 0},        {"transparent", 0, 0, 0, 0},
        {"red", 1, 0, 0, 1},          {"black", 0, 0, 0, 1},
        {"darkgray", 1.f / 3, 1.f / 3, 1.f / 3, 1},
        {"lightgray", 2.f / 3, 2.f / 3, 2.f / 3, 1},
        {"white", 1, 1, 1, 1},        {"gray", 0.5f, 0.5f, 0.5f, 1},
        {"green", 0, 1, 0, 1},        {"blue", 0, 0, 1, 1},
        {"cyan", 0, 1, 1, 1},         {"yellow", 1, 1, 0, 1},
        {"magenta", 1, 0, 1, 1},      {"orange", 1, 0.5f, 0, 1},
        {"purple", 0.5f, 0, 0.5f, 1}, {"brown", 0.6f, 0.4f, 0.2f, 1},
    };
    for (const Entry& e : kNames)
        if (lower == QLatin1String(e.name))
            return QColor::fromRgbF(e.r, e.g, e.b, e.a);
    return {};
}

QColor invalid(const QString& text, const char* why)
{
    KXLogger::warn(QStringLiteral("Config | colour ignored | %1: \"%2\"").arg(QLatin1String(why), text));
    return {};
}

} // namespace GameConfigDetail

QColor GameConfig::colorWithString(const QString& text)
{
    using namespace GameConfigDetail;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};

    if (t.startsWith(QLatin1String("rgb("), Qt::CaseInsensitive)) {
        if (!t.endsWith(u')'))
            return invalid(text, "no closing bracket");
        // Drops "rgb(" and the final ")", so "rgb(10, 20,30)" splits into three parts that are
        // trimmed below.
        const QStringList parts = t.mid(4, t.size() - 5).split(u',');
        if (parts.size() != 3)
            return invalid(text, "three components expected");
        int c[3];
        for (int i = 0; i < 3; ++i) {
            const QString p = parts[i].trimmed();
            bool digits = !p.isEmpty();
            for (QChar ch : p)
                digits = digits && ch >= u'0' && ch <= u'9';
            if (!digits)
                return invalid(text, p.startsWith(u'-') ? "component out of range" : "component is not a number");
            // More than three digits counts as out of range before toInt, so "0255" is rejected
            // although its value is 255.
            c[i] = p.size() > 3 ? 256 : p.toInt();
            if (c[i] > 255)
                return invalid(text, "component out of range");
        }
        return QColor(c[0], c[1], c[2]);
    }

    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QStringView hex = QStringView(t).mid(2);
        // Six digits get an opaque alpha byte, so 0xFF8800 becomes 0xFFFF8800; eight digits are
        // read as AARRGGBB.
        if (!isHex(hex) || (hex.size() != 6 && hex.size() != 8))
            return invalid(text, "6 or 8 hex digits expected");
        const quint32 v = hex.toUInt(nullptr, 16);
        if (hex.size() == 6)
            return QColor::fromRgb(v | 0xff000000u);
        return QColor::fromRgba(v);
    }

    // "#" forms and names: a word and an optional alpha.
    static const QRegularExpression kWords(QStringLiteral("\\s+"));
    const QStringList words = t.split(kWords);
    // A third word rejects the text. The rgb and 0x forms returned earlier, so they never take an
    // alpha word.
    if (words.size() > 2)
        return invalid(text, "unexpected words");
    QColor color;
    const QString& word = words[0];
    if (word.startsWith(u'#')) {
        const QStringView hex = QStringView(word).mid(1);
        if (!isHex(hex) || (hex.size() != 3 && hex.size() != 6))
            return invalid(text, "3 or 6 hex digits expected");
        QString six;
        // Three digits are each doubled, so "#f80" becomes "ff8800".
        if (hex.size() == 3)
            for (QChar c : hex)
                six += QString(2, c);
        else
            six = hex.toString();
        color = QColor::fromRgb(six.toUInt(nullptr, 16) | 0xff000000u);
    } else {
        color = named(word.toLower());
        if (!color.isValid())
            return invalid(text, "unknown colour");
    }
    if (words.size() == 2) {
        bool ok = false;
        const double alpha = words[1].toDouble(&ok);
        if (!ok)
            return invalid(text, "alpha is not a number");
        // Alpha is a fraction, so "50" fails as out of range.
        if (alpha < 0 || alpha > 1)
            return invalid(text, "alpha out of range");
        color.setAlphaF(float(alpha));
    }
    return color;
}
