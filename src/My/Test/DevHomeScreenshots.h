#pragma once

// The lobby views that only the developer menus show, for `app --screenshot`: `dev-old-signin` (the oldest
// check-in panel, signed in), `dev-bottom-bar` (the tab-like bottom bar under the "Home UI测试" menu) and
// `dev-rank-cell` (the further leaderboard row with fixture players).
class DevHomeScreenshots {
public:
    static void registerScreens();
};
