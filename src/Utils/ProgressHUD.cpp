/*
 * Drives kit::Hud over the key window, or over one host view recorded in g_host. show and showOn
 * hide the other place's HUD before showing their own, and dismiss hides both. current looks at
 * the window first, then the host. The progress and icon variants use the window only and leave
 * g_host as it is.
 */
#include "Utils/ProgressHUD.h"

#include "kit/Hud.h"
#include "kit/Window.h"

#include <QPointer>

namespace ProgressHUDDetail {
// The view of the HUD shown with showOn, while it lives.
QPointer<kit::View> g_host;
} // namespace ProgressHUDDetail

kit::Hud* ProgressHUD::show(const QString& text)
{
    // g_host is not cleared here, so a later dismiss or current still looks at that view.
    if (ProgressHUDDetail::g_host)
        kit::Hud::hideFor(ProgressHUDDetail::g_host);
    kit::Window* window = kit::Window::keyWindow();
    return window ? kit::Hud::show(window, text, kit::Hud::Mode::Indeterminate) : nullptr;
}

kit::Hud* ProgressHUD::showOn(kit::View* host, const QString& text)
{
    // A null host falls back to the window HUD.
    if (!host)
        return show(text);
    if (kit::Window* window = kit::Window::keyWindow())
        kit::Hud::hideFor(window);
    if (ProgressHUDDetail::g_host && ProgressHUDDetail::g_host != host)
        kit::Hud::hideFor(ProgressHUDDetail::g_host);
    // The QPointer turns null when the host view is destroyed, so no HUD is ever hidden on a dead
    // view.
    ProgressHUDDetail::g_host = host;
    kit::Hud* hud = kit::Hud::show(host, text, kit::Hud::Mode::Indeterminate);
    if (hud)
        hud->setCentredInWindow(true);
    return hud;
}

kit::Hud* ProgressHUD::showProgress(double fraction, const QString& text)
{
    kit::Window* window = kit::Window::keyWindow();
    kit::Hud* hud = window ? kit::Hud::show(window, text, kit::Hud::Mode::Determinate) : nullptr;
    if (hud)
        hud->setProgress(fraction);
    return hud;
}

kit::Hud* ProgressHUD::showInfo(const QString& text)
{
    kit::Window* window = kit::Window::keyWindow();
    return window ? kit::Hud::showIcon(window, kit::Hud::Mode::Info, text) : nullptr;
}

kit::Hud* ProgressHUD::showError(const QString& text)
{
    kit::Window* window = kit::Window::keyWindow();
    return window ? kit::Hud::showIcon(window, kit::Hud::Mode::Error, text) : nullptr;
}

void ProgressHUD::dismiss()
{
    if (kit::Window* window = kit::Window::keyWindow())
        kit::Hud::hideFor(window);
    if (ProgressHUDDetail::g_host)
        kit::Hud::hideFor(ProgressHUDDetail::g_host);
}

kit::Hud* ProgressHUD::current()
{
    kit::Window* window = kit::Window::keyWindow();
    kit::Hud* hud = window ? kit::Hud::forView(window) : nullptr;
    // The window's HUD wins; the host's HUD is looked up only when the window has none.
    return hud || !ProgressHUDDetail::g_host ? hud : kit::Hud::forView(ProgressHUDDetail::g_host);
}
