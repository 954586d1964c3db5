#pragma once

// The session and configuration records of the data centre while a screenshot's own stand in for them:
// keep() sets the data centre's records aside (alive, whatever owned them) and restore() puts them back.
// restore() without keep() does nothing.
class ScreenshotRecords {
public:
    static void keep();
    static void restore();
    // keep(), then a session of no one whose resource address is the screenshot's resource host, so a
    // screen that names pictures by path shows them (restore() puts the kept records back).
    static void useResourceSession();
};
