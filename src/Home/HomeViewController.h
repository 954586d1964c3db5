#pragma once
#include "App/KXScene.h"
#include "kit/TableView.h"

#include <QPointer>
#include <QString>

class HomeSceneModel;
class LiveStartView;
class ZVHomeCell;
class ZVLiveItem;

// The anchor list of one game ("主播列表"): its live rooms page by page (pull to refresh, load more at the
// end), each with a follow button; a tap on a playing anchor's cover opens the room at once. `gameID` (the
// game id as decimal text) is set by key before the screen loads.
//
// A follow reply finds its rows by the anchor's member id, so a refresh while it was on its way does not
// send it to another row; while one follow is on its way, further taps send nothing.
//
// Each time the list comes back on screen (after a room, say) its first page is asked for again, so that
// lives that ended meanwhile leave it and new ones show with their start.
//
// For an anchor the start-live button (LiveStartView) sits under the list: it opens his own room in this
// game, after the live agreement when he has not accepted it yet (the room opens once the accepted
// agreement has closed; closing it without accepting opens nothing).
class HomeViewController : public KXScene, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString gameID MEMBER gameID)
public:
    static inline const QString kTitle = QStringLiteral("主播列表");
    static inline const QString kUnsupportedTitle = QStringLiteral("当前版本不支持该游戏");
    static inline const QString kUnsupportedSubtitle = QStringLiteral("请去App Store下载最新版");
    static inline const QString kNotStartedTitle = QStringLiteral("温馨提示:");
    static inline const QString kNotStartedFollowed = QStringLiteral("主播未开始游戏,开始游戏会通知你哦!");
    static inline const QString kNotStartedNotFollowed = QStringLiteral("主播未开始游戏，关注可以随时通知你哦!");
    static inline const QString kFollowFailed = QStringLiteral("网络连接异常，稍后重试");
    static constexpr qreal kStartHeight = 60;

    Q_INVOKABLE explicit HomeViewController(QObject* parent = nullptr);
    ~HomeViewController() override;

    QString gameID;
    kit::TableView* tableView() const { return m_tableView; }
    HomeSceneModel* sceneModel();

    void requestDataFromServer();
    void requestMoreDataFromServer();
    void followAnchor(ZVLiveItem* item);
    // The anchor's start button (none for a viewer) and what it does.
    LiveStartView* startView() const { return m_startView; }
    void startLive();

    // Table.
    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    kit::IndexPath willSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    void didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void pageArrived();
    void stopControls();
    void followStateChanged();
    void refreshFollowButtons(const QString& memberId);
    void presentOwnRoom();

    QPointer<kit::TableView> m_tableView;
    QPointer<LiveStartView> m_startView;
    HomeSceneModel* m_sceneModel = nullptr;
    QString m_followMemberId;   // the anchor of the follow on its way; empty when none is
};
