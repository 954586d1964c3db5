#pragma once
#include "kit/AlertView.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

// The application's one-at-a-time system alert. While an alert of this helper is on screen, a further show
// call is dropped together with its closure (it builds and shows nothing and gives nullptr); the visible
// alert's buttons run only the closure given with it. After a button tap the next call shows again.
class VQAlert : public QObject {
    Q_OBJECT
public:
    using Block = std::function<void(kit::AlertView* alertView, int buttonIndex)>;

    // The process-wide instance, made on first use.
    static VQAlert* current();

    // title and message, buttons as one title (a string) or a list of titles (string list or list of
    // strings), in order; the closure gets the alert and the tapped button's index (0 for the first).
    // Gives the alert shown, or nullptr when another one is on screen or button is neither a text nor a
    // list.
    kit::AlertView* showAlertWithTitle(const QString& title, const QString& content, const QVariant& button,
                                       Block block);
    // The same with the alert's style.
    kit::AlertView* showAlertWithTitle(const QString& title, const QString& content, const QVariant& button,
                                       kit::AlertView::Style alertViewStyle, Block block);
    // The first with the title "Tip".
    kit::AlertView* showTipWithContent(const QString& content, const QVariant& button, Block block);
    // The first with the title "Alert".
    kit::AlertView* showAlertWithContent(const QString& content, const QVariant& button, Block block);
    // The first with no message and no closure.
    kit::AlertView* showAlertWithTitle(const QString& title, const QVariant& button);

    // A button of the visible alert was tapped: the alert is no longer current, then its closure runs.
    void alertView(kit::AlertView* alertView, int clickedButtonAtIndex);

    void init_data() {}

    // The alert on screen now (nullptr when none) and its closure.
    kit::AlertView* g_alertView() const { return m_alertView; }
    Block blockbuttonCallback() const { return m_block; }

private:
    VQAlert() = default;

    QPointer<kit::AlertView> m_alertView;
    Block m_block;
};
