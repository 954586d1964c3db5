/*
 * Shows a white screen with two grey buttons, "Log in" and "jump", and routes both taps through
 * one lambda that picks the handler by a flag. A tap on "Log in" shows a loading state for
 * kLoadingMs, then shakes the button, stops loading and shows an error banner. "jump" reaches an
 * empty handler.
 */
#include "My/Test/TestButtonViewController.h"

#include "App/KXMainButton.h"
#include "Utils/Tools.h"

#include "kit/Clock.h"

TestButtonViewController::TestButtonViewController(QObject* parent) : kit::ViewController(parent) {}

void TestButtonViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    const struct {
        const char* title;
        QRectF frame;
        bool login;
    } buttons[] = {{"Log in", QRectF(100, 300, 80, 30), true}, {"jump", QRectF(100, 400, 80, 30), false}};
    for (const auto& entry : buttons) {
        // The public button field is overwritten on each pass, so after the loop it holds "jump";
        // m_login keeps the first button.
        button = new KXMainButton(entry.frame, view());
        button->setBackgroundColor(Qt::gray);
        button->setTitle(QString::fromLatin1(entry.title));
        // A weak guard, so a tap that arrives after the controller is gone does nothing.
        const QPointer<TestButtonViewController> self(this);
        const bool login = entry.login;
        button->addTarget(kit::ControlEventTouchUpInside, [self, login](kit::Button* sender) {
            auto* tapped = qobject_cast<KXMainButton*>(sender);
            if (!self || !tapped)
                return;
            if (login)
                self->touchUpInside(tapped);
            else
                self->jump(tapped);
        }, this);
        if (entry.login)
            m_login = button;
    }
}

void TestButtonViewController::touchUpInside(KXMainButton* sender)
{
    sender->startLoading();
    const QPointer<KXMainButton> guard(sender);
    // The guard skips the follow-up if the button is deleted during the 1500 ms wait.
    kit::Clock::shared().afterDelay(sender, kLoadingMs, [guard] {
        if (!guard)
            return;
        guard->shake();
        guard->stopLoading();
        Tools::showMessageWithTitle(kFailTitle, kFailSubtitle, Tools::Error);
    });
}
