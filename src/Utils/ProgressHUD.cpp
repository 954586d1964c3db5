#include "Utils/ProgressHUD.h"

#include "kit/Hud.h"
#include "kit/Window.h"

kit::Hud* ProgressHUD::show(const QString& text)
{
    kit::Window* window = kit::Window::keyWindow();
    return window ? kit::Hud::show(window, text, kit::Hud::Mode::Indeterminate) : nullptr;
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
}

kit::Hud* ProgressHUD::current()
{
    kit::Window* window = kit::Window::keyWindow();
    return window ? kit::Hud::forView(window) : nullptr;
}
