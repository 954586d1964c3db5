#pragma once
#include <QByteArray>
#include <QString>

// Base64 on byte buffers with the standard alphabet: encoding with optional line breaks, and a lenient
// decoder that skips characters outside the alphabet and stops at the first "=".
class NSDataBase64Additions {
public:
    // Bytes of a Base64 text; empty for a text that is not pure ASCII. Characters outside the alphabet are
    // skipped; at the first "=" a group of two characters gives one more byte and one of three gives two;
    // a last group of fewer than four characters without "=" gives nothing.
    static QByteArray dataWithBase64EncodedString(const QString& text);
    static QByteArray initWithBase64EncodedString(const QString& text) { return dataWithBase64EncodedString(text); }

    // Base64 text without line breaks.
    static QString base64Encoding(const QByteArray& data) { return base64EncodingWithLineLength(data, 0); }
    // Base64 text with a line feed after each group at which the characters since the last line feed reach
    // or pass `lineLength` (a line may run up to three characters past it; a line feed can end the text);
    // 0 means no line breaks.
    static QString base64EncodingWithLineLength(const QByteArray& data, unsigned lineLength);
};
