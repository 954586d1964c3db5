#pragma once
#include <QString>

namespace base {

// The texts users write for others to read: a chat line, a nickname, a signature. The application's fields
// and the servers that keep or relay these texts read their bounds and the blank rule from here, so a text
// the screen takes is one the server takes. Lengths are UTF-16 units (QString::size()): a character outside
// the BMP, such as most emoji, counts two on both sides.
class UserText {
public:
    static constexpr int kMaxChatText = 500;
    static constexpr int kMaxNickname = 10;
    static constexpr int kMaxSignature = 32;

    // Nothing in it shows: each character is white space of any kind (the ideographic space, no-break
    // spaces, line and paragraph separators ...), a control or format character (zero-width spaces and
    // joiners, direction marks), a non-spacing or enclosing mark (variation selectors among them; alone, with
    // no character to combine with, a mark shows nothing of its own) or a Hangul filler. A character that the
    // character table does not know shows (it may be newer than the table, an emoji of a later version), and
    // so does a spacing mark, which takes room of its own. True for the empty text; false for a text with
    // half of a surrogate pair alone.
    static bool isBlank(const QString& text);
};

} // namespace base
