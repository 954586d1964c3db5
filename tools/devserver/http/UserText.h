#pragma once
#include <QString>

namespace devserver {

// What every text a user gives the world may hold (nicknames, signatures, cities, account names, feedback,
// a social login's names): characters that show or lay text out, never a control character (a newline only
// where a field is written on several lines) nor half of a surrogate pair alone.
class UserText {
public:
    // Nothing in it shows (base::UserText::isBlank, the rule the application's fields keep): each character
    // is white space, a control or format character (zero-width spaces and joiners, direction marks ...), a
    // non-spacing or enclosing mark alone (variation selectors among them) or a Hangul filler. A character
    // that the character table does not know shows. True for the empty text.
    static bool isBlank(const QString& text);
    // It holds a control character (but a newline when `newlines`) or half of a surrogate pair alone.
    static bool hasInvalidCharacters(const QString& text, bool newlines = false);
    // The refusal of a field's text with such characters: "<field>含有无效字符".
    static QString refusal(const QString& field);
};

} // namespace devserver
