#pragma once
#include <QString>

// The application's logging: a console logger whose lines go through MyCustomFormatter. Only errors and
// warnings are logged; errors are written at once, warnings by the logging thread. Messages join an area,
// an event and details with " | " ("Push | get device token failed: ..."); they never carry tokens, keys
// or signatures.
class KXLogger {
public:
    static void setup();
    // The environment setup() asks for, written before any thread starts (setup() then finds it): a write to
    // the environment while another thread reads it without the application's lock (the font library does)
    // can crash that thread.
    static void prepareEnvironment();
    static void error(const QString& message);
    static void warn(const QString& message);
    // An ordinary event (below the logged levels).
    static void info(const QString& message);
};
