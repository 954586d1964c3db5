#pragma once
#include <QByteArray>
#include <QString>

namespace sfstest {

// Bytes written by hand: hex digits (spaces ignored) and 'quoted' ASCII text, so "0002'zn'" is
// 00 02 7A 6E.
inline QByteArray hx(const char* text)
{
    QByteArray out;
    QByteArray digits;
    for (const char* p = text; *p; ++p) {
        if (*p == '\'') {
            for (++p; *p && *p != '\''; ++p)
                out.append(*p);
            continue;
        }
        if (*p == ' ')
            continue;
        digits.append(*p);
        if (digits.size() == 2) {
            out.append(char(digits.toInt(nullptr, 16)));
            digits.clear();
        }
    }
    return out;
}

// An uncompressed frame with a 2-byte length around a hand-written payload.
inline QByteArray frameOf(const QByteArray& payload)
{
    QByteArray out;
    out.append(char(0x80));
    out.append(char((payload.size() >> 8) & 0xFF));
    out.append(char(payload.size() & 0xFF));
    return out + payload;
}

} // namespace sfstest
