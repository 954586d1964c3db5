#pragma once
#include "App/KXScene.h"
#include "kit/TableView.h"

#include <QList>
#include <QPointer>

#include "App/Views/HMSegmentControl.h"
#include "App/Table/KXTableView.h"
class RankItem;
class RankSceneModel;
namespace kit {
class ScrollView;
}

// The rankings tab: two daily leaderboards on two pages, "每日游戏榜" (game winnings) and "每日打赏榜" (gifts),
// each headed by the user's own standing. A tap on an avatar opens the user card. Both pages come from one
// request, sent at load and by pulling either page; nothing is cached or paged.
class RankScene : public KXScene, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kGameTableTag = 200;
    static constexpr int kGiftTableTag = 201;
    static inline const QString kGameTitle = QStringLiteral("每日游戏榜");
    static inline const QString kGiftTitle = QStringLiteral("每日打赏榜");
    // The class the user card comes from, made by name (kit::LayoutRegistry) with its invokable
    // setIsNotInLiveRoom(bool) and requestUserInfo(QString).
    static inline const QString kUserCardClass = QStringLiteral("UserProfileManager");

    Q_INVOKABLE explicit RankScene(QObject* parent = nullptr);
    ~RankScene() override;

    HMSegmentControl* segCon();
    kit::ScrollView* scrollView();
    RankSceneModel* sceneModel();
    KXTableView* gameTable() const { return m_gameTable; }
    KXTableView* giftTable() const { return m_giftTable; }
    // The list of the selected segment.
    QList<RankItem*> lists() const;
    // The user-card manager, once an avatar was tapped.
    QObject* userCardManager() const { return m_userCard; }

    void showUserProfileViewWithUserID(const QString& userId);
    // game_list for the table tagged 200, gift_list for any other.
    QList<RankItem*> listsWithTableView(kit::TableView* tableView) const;
    void reloadData();
    void hideLoading();

    // kit::TableViewDataSource
    int numberOfSections(kit::TableView* tableView) override;
    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    // kit::TableViewDelegate
    double heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    void scrollViewDidEndDecelerating(kit::ScrollView* scrollView) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void addViews();
    void addPullToRefresh();
    void hideHud();

    QPointer<HMSegmentControl> m_segCon;
    QPointer<kit::ScrollView> m_scrollView;
    QPointer<kit::View> m_contentView;
    QPointer<KXTableView> m_gameTable;
    QPointer<KXTableView> m_giftTable;
    RankSceneModel* m_sceneModel = nullptr;
    QPointer<QObject> m_userCard;
    QPointer<kit::View> m_hudHost;
    qreal m_laidOutWidth = -1;
};
