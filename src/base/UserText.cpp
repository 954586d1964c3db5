#include "base/UserText.h"

namespace base {

namespace UserTextDetail {

bool showsNothing(char32_t c)
{
    switch (QChar::category(c)) {
    // What the character table does not know may be a character newer than it (an emoji of a later
    // version) and draw; a spacing mark takes room of its own.
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
        return true;
    default:
        break;
    }
    // The Hangul fillers are letters that draw nothing; every other character ignored by default is of a
    // category above.
    return QChar::isSpace(c) || c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0;
}

} // namespace UserTextDetail

bool UserText::isBlank(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        char32_t point = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            point = QChar::surrogateToUcs4(c, text.at(++i));
        else if (c.isSurrogate())
            return false;
        if (!UserTextDetail::showsNothing(point))
            return false;
    }
    return true;
}

} // namespace base
