#pragma once
#include "My/Test/TestMenuViewController.h"

#include <QPointer>

namespace kit {
class View;
}

// The widget test menu ("控件测试"): shows the application's own views and animations one at a time over its
// table (buttons, the avatar, the splash, a gradient, the blurring loader, a blue box moved in and out, the
// share sheet, the screenshot preview, the sign-in popup and its rewards) and opens five small test screens.
// Leaving the menu takes every view off its screen, the blue box included; the box's rows then move a box
// that is no longer shown.
class TestWidgetViewController : public TestMenuViewController {
    Q_OBJECT
public:
    // The navigation bar's title: the developer menu's row that opens it.
    static inline const QString kTitle = QStringLiteral("控件测试");
    static constexpr double kBlurSeconds = 4;
    static constexpr double kRewardSeconds = 4;

    Q_INVOKABLE explicit TestWidgetViewController(QObject* parent = nullptr);

    // Registers this menu and the screens it opens by class name.
    static void registerScreens();

    kit::View* blueBox() const { return m_blueBox; }

    // The sign-in popup's confirmation: today's fields decide the reward animation (field 3 "0": type 1,
    // "1": type 0, anything else none; field 1 is the amount).
    void playSignInReward(const QStringList& today);

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void addRows();
    void showBlurLoading();
    void showSignIn();

    QPointer<kit::View> m_blueBox;
};
