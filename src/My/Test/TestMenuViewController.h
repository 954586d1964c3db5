#pragma once
#include "kit/TableViewManager.h"
#include "kit/ViewController.h"

#include <QPointer>
#include <functional>

namespace kit {
class Button;
class TableView;
}

// The shape every developer test menu shares: a plain table filling the screen, run by a form-style table
// manager (`manager`), rows in the order added, each with the disclosure indicator and a closure run on a tap.
// Closures made by addRow reach the menu through a weak pointer, so a menu is freed once it leaves the stack.
//
// A subclass fills its rows in viewDidLoad (after calling the base), through addSection / addRow.
class TestMenuViewController : public kit::ViewController {
    Q_OBJECT
public:
    explicit TestMenuViewController(QObject* parent = nullptr);

    kit::TableView* tableView();
    // The menu's table manager; made with the table on first access.
    kit::TableViewManager* manager();

    // A new section (optionally with a header title), added after the others.
    kit::TableViewSection* addSection(const QString& headerTitle = QString());
    // A row with the disclosure indicator at the end of `section` (the last section, made when there is none).
    // The action gets the menu; it does not run when the menu is gone.
    template <typename Menu>
    kit::TableViewItem* addRow(const QString& title, std::function<void(Menu*)> action,
                               kit::TableViewSection* section = nullptr)
    {
        QPointer<TestMenuViewController> weak(this);
        return addItem(title, [weak, action = std::move(action)] {
            if (Menu* menu = qobject_cast<Menu*>(weak.data()); menu && action)
                action(menu);
        }, section);
    }
    // A row that pushes a new screen of the registered class (animated) onto this menu's navigation controller.
    kit::TableViewItem* addPushRow(const QString& title, const QString& className,
                                   kit::TableViewSection* section = nullptr);
    // A row that does nothing when tapped (it still highlights).
    kit::TableViewItem* addEmptyRow(const QString& title, kit::TableViewSection* section = nullptr);

    // Sets the title of the navigation bar's top item (the menus that title themselves while loading).
    void setTopItemTitle(const QString& title);
    // Pushes the screen (animated unless asked otherwise) onto this menu's navigation controller (the screen
    // is deleted when there is none).
    void pushScreen(kit::ViewController* screen, bool animated = true);
    // Pushes the screen without animation right after this menu's own arrival (the menus that open on a
    // screen of their own while loading: a push from inside the loading would land under the menu).
    void pushOnArrival(kit::ViewController* screen);
    // A new screen of the class registered under that name (a placeholder page when none is registered).
    static kit::ViewController* screenWithClass(const QString& className);

    // The application's navigation utility: a navigation controller becomes the key window's root; any other
    // screen is pushed, animated, onto the navigation controller of the screen on display.
    static void navigationPush(kit::ViewController* screen);
    // Makes the screen the key window's root.
    static void navigationSetRoot(kit::ViewController* screen);
    // The rows' titles in order, section by section (for tests and the screenshot).
    QStringList rowTitles();
    // Runs the tap closure of the row with that title (the first one found); false when there is none.
    bool tapRow(const QString& title);
    // The first of the buttons whose title in the normal state is title; null when there is none.
    static kit::Button* buttonTitled(const QList<QPointer<kit::Button>>& buttons, const QString& title);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    kit::TableViewItem* addItem(const QString& title, std::function<void()> action, kit::TableViewSection* section);

    QPointer<kit::TableView> m_tableView;
    QPointer<kit::TableViewManager> m_manager;
};
