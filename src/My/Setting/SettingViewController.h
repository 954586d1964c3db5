#pragma once
#include "App/VQViewController.h"
#include "kit/TableView.h"

#include <QPointer>
#include <QStringList>

// The settings: feedback, the about page, clearing the downloaded pictures, help, and logging out. Logging
// out ends the local session at once and tells the server without waiting for its answer.
class SettingViewController : public VQViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kAlertTitle = QStringLiteral("温馨提示");
    static inline const QString kCacheCleared = QStringLiteral("清除完毕");
    static constexpr qreal kRowHeight = 44;
    // Page types of the web page screen.
    static constexpr int kHelpPage = 10;
    static constexpr int kAboutPage = 16;

    Q_INVOKABLE explicit SettingViewController(QObject* parent = nullptr);

    kit::TableView* table_view() const { return m_tableView; }
    const QList<QStringList>& menus() const { return m_menus; }

    void feedback();
    void about_us();
    void clear_cache();
    void go_help();
    void go_exit();
    void do_exit();
    void reset_ui();
    Q_INVOKABLE void will_load_from_go_back() override;

    int numberOfSections(kit::TableView* tableView) override;
    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    void didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

protected:
    void init_ui() override;
    void fix_ui() override;

private:
    void openWebPage(int type);

    QPointer<kit::TableView> m_tableView;
    QList<QStringList> m_menus;
};
