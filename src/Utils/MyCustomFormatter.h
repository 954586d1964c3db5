#pragma once
#include <QString>

// The console logger's line format: "E | message\n" (letters E, W, I, D, V for the flags 1, 2, 4, 8, 16,
// none for other flags below 17) and the message alone for flags of 17 or more.
class MyCustomFormatter {
public:
    static QString formatLogMessage(int flag, const QString& message);
};
