#pragma once

// Registration for remote notifications at launch.
class KXPush {
public:
    // Clears the icon badge, then registers: by type mask on systems below 8.0, with the notification
    // settings and the "INVITE_CATEGORY" category from 8.0 on.
    static void setup();
    static void registerPush();
    static void registerPushForIOS8();
};
