#include "devserver/http/UserText.h"

#include <unicode/uchar.h>

namespace devserver {

namespace UserTextDetail {

// Calls visit(code point) for each character; false as soon as it does, or at half of a pair alone
// (visited as -1).
template <class Visit>
bool eachCodePoint(const QString& text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        char32_t point = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            point = QChar::surrogateToUcs4(c, text.at(++i));
        if (!visit(c.isSurrogate() && point == c.unicode() ? -1 : UChar32(point)))
            return false;
    }
    return true;
}

bool showsNothing(UChar32 c)
{
    switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_UNASSIGNED:
        return true;
    default:
        return u_isUWhiteSpace(c) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
    }
}

} // namespace UserTextDetail

bool UserText::isBlank(const QString& text)
{
    return UserTextDetail::eachCodePoint(text, [](UChar32 c) { return c >= 0 && UserTextDetail::showsNothing(c); });
}

bool UserText::hasInvalidCharacters(const QString& text, bool newlines)
{
    return !UserTextDetail::eachCodePoint(text, [newlines](UChar32 c) {
        return c >= 0 && (u_charType(c) != U_CONTROL_CHAR || (newlines && c == u'\n'));
    });
}

QString UserText::refusal(const QString& field)
{
    return field + QStringLiteral("含有无效字符");
}

} // namespace devserver
