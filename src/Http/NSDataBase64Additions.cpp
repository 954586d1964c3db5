/*
 * Converts between bytes and Base64 text. The decoder packs six bits per alphabet character into
 * an accumulator and emits three bytes for every four characters. The encoder does the reverse on
 * three-byte groups, padding with "=" and optionally breaking lines.
 */
#include "Http/NSDataBase64Additions.h"

namespace NSDataBase64AdditionsDetail {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Position of c in the alphabet, or -1 for anything else, which the decoder skips.
int valueOf(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

} // namespace NSDataBase64AdditionsDetail

QByteArray NSDataBase64Additions::dataWithBase64EncodedString(const QString& text)
{
    namespace D = NSDataBase64AdditionsDetail;
    // One non-ASCII character rejects the whole text before any byte is made.
    for (QChar c : text)
        if (c.unicode() > 0x7f)
            return {};
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    quint32 acc = 0;
    int held = 0;
    for (QChar c : text) {
        // At "=" the partial group is flushed. Two characters hold 12 bits, and their top 8 form
        // one byte. Three hold 18 bits, and their top 16 form two bytes: "TWE=" gives acc 0x13584,
        // so 0x4D and 0x61.
        if (c == u'=') {
            if (held == 2)
                out.append(char(acc >> 4));
            else if (held == 3)
                out.append(char(acc >> 10)).append(char((acc >> 2) & 0xff));
            return out;
        }
        const int v = D::valueOf(c.unicode());
        if (v < 0)
            continue;
        acc = (acc << 6) | quint32(v);
        // Four characters make 24 bits, emitted high byte first; then the group restarts.
        if (++held == 4) {
            out.append(char(acc >> 16)).append(char((acc >> 8) & 0xff)).append(char(acc & 0xff));
            acc = 0;
            held = 0;
        }
    }
    return out;
}

QString NSDataBase64Additions::base64EncodingWithLineLength(const QByteArray& data, unsigned lineLength)
{
    namespace D = NSDataBase64AdditionsDetail;
    QString out;
    // Four characters per three input bytes, plus slack for padding and line feeds.
    out.reserve(data.size() * 4 / 3 + 4 + (lineLength ? data.size() / lineLength + 2 : 0));
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    unsigned sinceBreak = 0;
    for (qsizetype i = 0; i < n; i += 3) {
        const qsizetype left = n - i;
        // Missing trailing bytes count as zero, and "=" stands for the characters they would set.
        // One byte 0x4D gives "TQ==".
        const quint32 v = (quint32(in[i]) << 16) | (left > 1 ? quint32(in[i + 1]) << 8 : 0) | (left > 2 ? in[i + 2] : 0);
        out += QLatin1Char(D::kAlphabet[v >> 18]);
        out += QLatin1Char(D::kAlphabet[(v >> 12) & 63]);
        out += left > 1 ? QLatin1Char(D::kAlphabet[(v >> 6) & 63]) : QLatin1Char('=');
        out += left > 2 ? QLatin1Char(D::kAlphabet[v & 63]) : QLatin1Char('=');
        sinceBreak += 4;
        // Checked once per four-character group, so lineLength 6 yields 8-character lines.
        if (lineLength > 0 && sinceBreak >= lineLength) {
            out += QLatin1Char('\n');
            sinceBreak = 0;
        }
    }
    return out;
}
