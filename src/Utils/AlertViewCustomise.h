#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace kit {
class AlertView;
class TextField;
}

// System alerts that carry their own closure.
class AlertViewCustomise {
public:
    using Callback = std::function<void(kit::AlertView* alertView, int buttonIndex)>;

    // An alert, not yet shown, with one to three buttons: the first title is the cancel button (index 0),
    // the others follow (1 and 2). The first tap runs callback with the alert and the button's index; later
    // taps are ignored.
    static kit::AlertView* alertViewWithTitle(const QString& title, const QString& message,
                                              const QStringList& buttonTitles, Callback callback);
    // The alert's text fields at index 0 and 1 (nullptr when its style has none).
    static kit::TextField* nameTextField(kit::AlertView* alertView);
    static kit::TextField* passwordTextField(kit::AlertView* alertView);
};
