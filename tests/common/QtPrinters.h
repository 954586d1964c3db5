#pragma once
// How a failing check prints Qt's text and byte strings: as quoted text, not as the bytes of each character.
// Included first in every test source (tests/CMakeLists.txt), so every comparison sees the same printers;
// containers of them (QStringList, QList<QByteArray>, maps) print their items with these.
#include <QByteArray>
#include <QString>
#include <iosfwd>

// In the namespace of the types, where GoogleTest finds them.
// "text", UTF-8, with quotes, backslashes and control characters escaped.
void PrintTo(const QString& text, std::ostream* os);
// As GoogleTest prints a std::string: quoted, with bytes outside printable ASCII escaped.
void PrintTo(const QByteArray& bytes, std::ostream* os);
