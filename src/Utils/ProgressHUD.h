#pragma once
#include <QString>

namespace kit {
class Hud;
class View;
}

// The application's one progress HUD, over the key window: the account and wallet screens, the upload
// client and the self-fetching models show and dismiss the same HUD, so whichever step ends a flow takes it
// down. A step the user may walk away from shows it over its screen's own view instead (showOn): the
// navigation bar and its back button stay usable, and the HUD goes with the screen; its panel still shows at
// the window's centre, where the window's HUD would, so that an alert over the window (a payment application's
// prompt) covers it whole. Main thread only.
class ProgressHUD {
public:
    // Shows (or updates) the HUD with a spinner and the text; nullptr without a key window.
    static kit::Hud* show(const QString& text);
    // Shows the HUD over host only (a screen's view); the HUD over the window goes. dismiss() takes it down too.
    static kit::Hud* showOn(kit::View* host, const QString& text);
    // A progress ring at fraction (0 to 1) with the text.
    static kit::Hud* showProgress(double fraction, const QString& text);
    // A short notice with an icon (info, success, error) that hides itself.
    static kit::Hud* showInfo(const QString& text);
    static kit::Hud* showError(const QString& text);
    static void dismiss();
    // The HUD on screen, over the window or over the view of showOn (nullptr when none or fading out).
    static kit::Hud* current();
};
