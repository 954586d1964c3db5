#pragma once
#include "kit/ViewController.h"

#include <QList>
#include <functional>

namespace kit {

class TabBar;

// Screens side by side behind a tab bar; the selected one fills the screen above the bar. The screens are
// its children. The bar hides while the selected navigation stack's top screen asks to hide it.
class TabBarController : public ViewController {
    Q_OBJECT
public:
    explicit TabBarController(QObject* parent = nullptr);
    ~TabBarController() override;

    TabBar* tabBar();

    QList<ViewController*> viewControllers() const { return m_controllers; }
    // Screens left out are deleted; the selection stays on its index when possible.
    void setViewControllers(const QList<ViewController*>& controllers);
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    ViewController* selectedViewController() const { return m_controllers.value(m_selected); }
    void setSelectedViewController(ViewController* vc);

    // Asked when the user taps a tab (not for setSelectedIndex); false keeps the selection.
    std::function<bool(ViewController*)> shouldSelectViewController;
    // Told after a tap selected a tab (also when it was selected already).
    std::function<void(ViewController*)> didSelectViewController;

    bool isTabBarHidden() const { return m_barHidden; }
    // Re-reads whether the bar hides (navigation stacks call it when their top changes).
    void updateTabBarVisibility();

protected:
    void loadView() override;
    QList<ViewController*> appearanceChildren() const override;
    void layoutContent() override;

private:
    void userTapped(int index);
    void select(int index, bool fromUser);
    void refreshItems();
    bool wantsBarHidden() const;

    QList<ViewController*> m_controllers;
    int m_selected = -1;
    TabBar* m_tabBar = nullptr;
    bool m_barHidden = false;
};

} // namespace kit
