#pragma once

// Crash reporting: started at launch with the application's id (setting "services.crashAppId"); reports
// carry the restored session's member id.
class KXCrashTracker {
public:
    static void setup();
    // Stops the process at once with a trap (for trying out the crash reporter).
    [[noreturn]] static void crash();
};
