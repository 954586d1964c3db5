#pragma once

// Usage analytics: started at launch with the application's key (setting "services.analyticsAppKey") and
// the channel "vt".
class UmengTracking {
public:
    static void setup();
};
