#pragma once
#include "My/Test/TestMenuViewController.h"

// The root of the developer menus ("主菜单"), opened by `app --dev-menu` inside a navigation controller. No
// screen of the application leads here.
class TestViewController : public TestMenuViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestViewController(QObject* parent = nullptr);

    // Registers the developer menus' screens by class name (the rows push them by name).
    static void registerScreens();
    // The root menu inside a new navigation controller.
    static kit::ViewController* developerMenu();

protected:
    void viewDidLoad() override;
};
