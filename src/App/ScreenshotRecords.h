#pragma once

// The session and configuration records of the data centre while a screenshot's own stand in for them:
// keep() sets the data centre's records aside (alive, whatever owned them) and restore() puts them back.
// restore() without keep() does nothing.
class ScreenshotRecords {
public:
    static void keep();
    static void restore();
};
