#pragma once
#include <QString>

namespace kit {
class Hud;
}

// The application's one progress HUD, over the key window: the account and wallet screens, the upload
// client and the self-fetching models show and dismiss the same HUD, so whichever step ends a flow takes it
// down. Main thread only.
class ProgressHUD {
public:
    // Shows (or updates) the HUD with a spinner and the text; nullptr without a key window.
    static kit::Hud* show(const QString& text);
    // A progress ring at fraction (0 to 1) with the text.
    static kit::Hud* showProgress(double fraction, const QString& text);
    // A short notice with an icon (info, success, error) that hides itself.
    static kit::Hud* showInfo(const QString& text);
    static kit::Hud* showError(const QString& text);
    static void dismiss();
    // The HUD on screen (nullptr when none or fading out).
    static kit::Hud* current();
};
