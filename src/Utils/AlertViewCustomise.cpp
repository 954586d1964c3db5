/*
 * Builds alerts whose button taps go to a stored callback, and reads an alert's two text fields by
 * position.
 */
#include "Utils/AlertViewCustomise.h"

#include "kit/AlertView.h"

kit::AlertView* AlertViewCustomise::alertViewWithTitle(const QString& title, const QString& message,
                                                       const QStringList& buttonTitles, Callback callback)
{
    // An empty list yields an empty first title; mid(1, 2) keeps at most the second and third
    // titles, so any fourth and later title is dropped.
    auto* alert = new kit::AlertView(title, message, buttonTitles.value(0), buttonTitles.mid(1, 2));
    // The alert answers its first tap only (it is dismissed by it).
    alert->onButtonClicked = std::move(callback);
    return alert;
}

kit::TextField* AlertViewCustomise::nameTextField(kit::AlertView* alertView)
{
    // A null alert gives nullptr without asking for a field.
    return alertView ? alertView->textFieldAtIndex(0) : nullptr;
}

kit::TextField* AlertViewCustomise::passwordTextField(kit::AlertView* alertView)
{
    return alertView ? alertView->textFieldAtIndex(1) : nullptr;
}
