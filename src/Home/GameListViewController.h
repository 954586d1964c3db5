#pragma once
#include "App/KXScene.h"
#include "kit/TableView.h"

#include <QList>
#include <QPointer>
#include <QString>

class GameListCellItem;
class GameListItem;
class HomeNavHeaderView;
class HomeSceneModel;
class HomeTableViewHeaderView;
class LiveGameSceneModel;
class SignInView;
class ZVLiveItem;

// The lobby, root of the home tab: one row per game with its live rooms, the viewer's header or the
// anchor's title "首页", the banner, the daily sign-in, the live notices and the way into a game: its room,
// its anchor list or its help page.
//
// Room entry (goToRoom), the first rule that applies: an unsupported game is refused; the first entry into
// a game shows its help page; a help tap shows the help page once; otherwise the room opens.
//
// The daily sign-in: "领取" on the calendar claims today's coins from the server ("recheck"); the reward
// plays, and the balance shown becomes the server's, only once the server has credited them. A refused
// claim says the server's reason.
//
// Live notices (a live id stored under "ShareLiveNotice" by a shared link, or "LiveNotice" by a push) are
// offered at load, and again whenever the application stores one while the lobby lives. Only a stored
// value of digits is a live id; anything else is dropped. Each "前往" sends one request of its own and has
// one outcome; the key goes once its request has succeeded, so a failed one is offered again later.
class GameListViewController : public KXScene, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kAnchorTitle = QStringLiteral("首页");
    static inline const QString kComingSoonMessage = QStringLiteral("游戏即将开启，敬请期待哦!");
    static inline const QString kStayTuned = QStringLiteral("敬请期待!");
    static inline const QString kUnsupportedTitle = QStringLiteral("当前版本不支持该游戏");
    static inline const QString kUnsupportedSubtitle = QStringLiteral("请去App Store下载最新版");
    static inline const QString kNoticeTitle = QStringLiteral("您订阅的主播开播了");
    static inline const QString kNoticeMessage = QStringLiteral("是否前往观看?");
    static inline const QString kNoticeCancel = QStringLiteral("取消");
    static inline const QString kNoticeGo = QStringLiteral("前往");
    static inline const QString kNoticeFailed = QStringLiteral("请求数据失败");
    static inline const QString kLiveEnded = QStringLiteral("该直播已结束");
    static inline const QString kShareLiveNoticeKey = QStringLiteral("ShareLiveNotice");
    static inline const QString kLiveNoticeKey = QStringLiteral("LiveNotice");
    static inline const QString kHasReadUserProtocolKey = QStringLiteral("HasReadUserProtocol");
    // "isFirestOpen<game id>": the game was entered once.
    static QString firstOpenKey(qint64 gameId) { return QStringLiteral("isFirestOpen%1").arg(gameId); }

    Q_INVOKABLE explicit GameListViewController(QObject* parent = nullptr);
    ~GameListViewController() override;

    kit::TableView* tableView() const { return m_tableView; }
    LiveGameSceneModel* listSceneMode() const { return m_listSceneMode; }
    HomeNavHeaderView* navHeaderView();
    HomeTableViewHeaderView* tableViewHeaderView();
    const QList<GameListCellItem*>& rows() const { return m_rows; }
    bool clickHelpBtnState = false;

    void goToRoom(ZVLiveItem* live, qint64 gameId, const QList<ZVLiveItem*>& allAnchors);
    void goGeneralWebViewCtl(ZVLiveItem* live, qint64 gameId, const QList<ZVLiveItem*>& allAnchors);
    void showAnchorList(qint64 gameId);
    void showSignInView();
    SignInView* signInView() const;
    // Claims today's sign-in (today: the calendar's entry of today, its fields).
    void claimSignIn(const QStringList& today);
    // Offers the notice stored under that key, if any (what the lobby does at load for both keys).
    void showLiveNotice(const QString& key);

    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    void didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void rebuildRows();
    void setupGameService();
    void showUserProtocolScene();
    void openLiveNotice(const QString& key, quint64 liveId);
    void presentRoom(const ZVLiveItem* live, qint64 gameId, const QList<ZVLiveItem*>& allAnchors);
    GameListCellItem* makeRow(GameListItem* game);

    QPointer<kit::TableView> m_tableView;
    LiveGameSceneModel* m_listSceneMode = nullptr;
    QPointer<HomeNavHeaderView> m_navHeaderView;
    QPointer<HomeTableViewHeaderView> m_tableViewHeaderView;
    QPointer<SignInView> m_signInView;
    QList<GameListCellItem*> m_rows;
    QStringList m_noticesShown;   // keys whose alert is up
};
