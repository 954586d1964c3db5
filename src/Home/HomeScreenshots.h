#pragma once

// The lobby's screens for `app --screenshot`, with records of their own and no server: `lobby-viewer`,
// `lobby-anchor`, `anchor-list`, `anchor-list-anchor` (with the start-live button) and `sign-in` (the viewer's
// lobby with the daily sign-in up).
class HomeScreenshots {
public:
    static void registerScreens();
};
