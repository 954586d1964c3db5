#pragma once

// The live and animation developer screens for `app --screenshot` beyond the menus themselves:
// `dev-live-bar` (the room's control bar as "房间控制层" shows it) and `dev-cards` (the card test's grid with
// the cards curled one step and one row flopped open).
class DevLiveScreenshots {
public:
    static void registerScreens();
};
