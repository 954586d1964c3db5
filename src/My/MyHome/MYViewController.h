#pragma once
#include "App/KXScene.h"
#include "kit/TableView.h"

#include <QPointer>
#include <QStringList>

// The my page: the user's header, a summary of counts and balances (one row for viewers, two for anchors)
// and a menu (level, messages, recharge, settings, version; fewer in review mode). Every appearance
// refreshes the user record from the API.
class MYViewController : public KXScene, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kLevelPage = 12;
    static constexpr int kPrizeTab = 2;

    Q_INVOKABLE explicit MYViewController(QObject* parent = nullptr);

    kit::TableView* table_view() const { return m_tableView; }
    // Sections of row strings, "title|picture".
    const QList<QStringList>& menuList() const { return m_menuList; }

    void updateUserInfo();
    // What a tap on a summary column hands over ("1", "2", "3" or none), for the summary row of the section.
    void columnTapped(int row, const QString& value);
    void openLevelPage();
    void openMessages();
    void openRecharge();
    void openSettings();
    void openAccount();
    void openList(int functionType, int liveRecordType, const QString& title);
    void openPrizeTab();
    void showAvatar();

    int numberOfSections(kit::TableView* tableView) override;
    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForHeader(kit::TableView* tableView, int section) override;
    double heightForFooter(kit::TableView* tableView, int section) override;
    void didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    static bool isAnchor();
    static bool isReviewMode();
    void buildMenuList();

    QPointer<kit::TableView> m_tableView;
    QList<QStringList> m_menuList;
};
