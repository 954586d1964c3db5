#include "devserver/http/UserText.h"

#include "base/UserText.h"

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

} // namespace UserTextDetail

bool UserText::isBlank(const QString& text)
{
    // The rule the application's fields keep too.
    return base::UserText::isBlank(text);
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
