#pragma once

// The developer menus for `app --screenshot`: `dev-menu` (the root) and one screen per menu that the root
// opens (`dev-service`, `dev-http`, `dev-login`, `dev-live`, `dev-widget`, `dev-sound`, `dev-games`), each
// pushed over the root as its row does.
class DevScreenshots {
public:
    static void registerScreens();
};
