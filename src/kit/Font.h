#pragma once
#include <QFont>
#include <QString>

namespace kit {

// Fonts in scene points: a font of size 14 is 14 points high in the scene (its pixel size), whatever the
// screen's DPI, so text measures the same on the desktop, offscreen and in rendered images. The system
// family is Noto Sans CJK SC, which holds Latin and Chinese glyphs alike; every font made here draws the
// emoji its families lack from Noto Color Emoji.
class Font {
public:
    static const QString kSystemFamily;
    static const QString kEmojiFamily;

    static QFont systemFont(qreal size);
    static QFont boldSystemFont(qreal size);
    static QFont systemFont(qreal size, QFont::Weight weight);
    // A named font ("Courier New", "Helvetica-Bold", "PingFangSC-Medium"): a "-Bold", "-Medium", "-Light"
    // ... suffix picks the weight; a family that is not installed (and every glyph it lacks) falls back to
    // the system family.
    static QFont fontWithName(const QString& name, qreal size);
    // The same font at another size.
    static QFont withSize(const QFont& font, qreal size);
    // Size of a font made here, in points.
    static qreal size(const QFont& font);
    // Height of one line of text (ascent plus descent), in points.
    static qreal lineHeight(const QFont& font);
    // Loads, for this thread, what the first text measured in the system family otherwise waits for: the
    // font database, the family's font file and the shaping of Latin and Chinese text.
    static void loadSystemFamily();
    // Reads the system's list of fonts into the font database, which every thread shares (its font files
    // and shaping are each thread's own): from a worker thread, while the main thread builds the first
    // screens, that thread's first text no longer waits for it. Any thread, once the application exists.
    static void loadFontList();
    // Draws text the same way whatever the machine's locale, so a picture is the same everywhere: the
    // application's default font (that of rich text and of a font made without a family) is the system
    // family rather than the one the font configuration prefers for the locale's language, and text is
    // shaped for one language (the system family draws digits, dashes and colons differently for Chinese
    // than for other languages, and the text shaper takes its language from the locale once, when it first
    // shapes a text). Once, in main, once the application exists, before any text is shaped and while no
    // other thread runs (it sets the C library's locale for a moment).
    static void drawAlikeInEveryLocale();
};

} // namespace kit
