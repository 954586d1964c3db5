/*
 * Lobby scene. viewDidLoad builds the table and binds it to a LiveGameSceneModel; each new item
 * list rebuilds the rows, and stored live notices are offered. viewDidAppear runs the first
 * refresh and the delayed sign-in popup on the first appearance, and only re-requests on later
 * ones. Each row is a GameListCellItem whose handlers, built in makeRow, route taps into goToRoom,
 * showAnchorList or the help page. goToRoom shares clickHelpBtnState and per-game first-open flags
 * in user defaults with goGeneralWebViewCtl. Callbacks that may outlive the scene hold QPointers
 * and do nothing once their target is gone.
 */
#include "Home/GameListViewController.h"

#include "App/AlertContainerView.h"
#include "App/DataCenter.h"
#include "App/Model/ConfigModel.h"
#include "App/Model/GameListItem.h"
#include "App/SceneMap.h"
#include "App/Table/ScrollViewKXExtent.h"
#include "App/ViewAnimator.h"
#include "Game/Framework/GameFactory.h"
#include "Home/GameListAnchorCell.h"
#include "Home/GameListCellItem.h"
#include "Home/GameListUserCell.h"
#include "Home/HomeNavHeaderView.h"
#include "Home/HomeStoryboard.h"
#include "Home/HomeTableViewHeaderView.h"
#include "Home/SignInAnimateView.h"
#include "Home/SignInView.h"
#include "Http/Core.h"
#include "Http/HomeRequest.h"
#include "Http/HomeSceneModel.h"
#include "Http/LiveGameRequest.h"
#include "Http/LiveGameSceneModel.h"
#include "Live/RoomScene.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/GeneralWebViewController.h"
#include "Service/ServiceClient.h"
#include "Service/ServiceClientManager.h"
#include "Utils/AppColor.h"
#include "Utils/KXLogger.h"
#include "Utils/Tools.h"

#include "kit/Clock.h"
#include "kit/NavigationBar.h"
#include "kit/NavigationController.h"
#include "kit/TabBarController.h"
#include "kit/UserDefaults.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace GameListViewControllerDetail {

// Wait after the first appearance before the sign-in popup is offered.
constexpr qint64 kSignInDelayMs = 500;
// How long the refresh spinner keeps running after the rows were rebuilt.
constexpr qint64 kStopRefreshDelayMs = 800;

// Tools::random takes a variant list, so each live is wrapped as a QObject and cast back. If the
// picked value is not a ZVLiveItem, qobject_cast gives null.
ZVLiveItem* randomLive(const QList<ZVLiveItem*>& lives)
{
    QVariantList all;
    for (ZVLiveItem* live : lives)
        all.append(QVariant::fromValue(static_cast<QObject*>(live)));
    return qobject_cast<ZVLiveItem*>(Tools::random(all).value<QObject*>());
}

// Whether the signed-in user is an anchor. This picks the title, the cell kind, row selection,
// service retry and several branches below.
bool isHost()
{
    return DataCenter::sharedInstance()->isHost();
}

} // namespace GameListViewControllerDetail

GameListViewController::GameListViewController(QObject* parent) : KXScene(parent) {}

GameListViewController::~GameListViewController()
{
    // Clears the table's data source and delegate so that the table, if it still exists, stops
    // calling into the scene being destroyed.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

HomeNavHeaderView* GameListViewController::navHeaderView()
{
    // Created once on first use and kept in a guarded pointer. It takes the navigation bar's
    // bounds, or 375×44 when there is no bar.
    if (!m_navHeaderView) {
        kit::NavigationController* nav = navigationController();
        const QRectF frame = nav && nav->navigationBar() ? nav->navigationBar()->bounds() : QRectF(0, 0, 375, 44);
        m_navHeaderView = new HomeNavHeaderView(frame);
        m_navHeaderView->bindTo(DataCenter::sharedInstance()->loginModel());
        QPointer<GameListViewController> self(this);
        // Shared by both taps: a screen is pushed, with the tab bar hidden, only while the scene
        // and its navigation controller exist.
        auto push = [self](kit::ViewController* screen) {
            if (!self || !screen || !self->navigationController())
                return;
            screen->hidesBottomBarWhenPushed = true;
            self->navigationController()->pushViewController(screen, true);
        };
        m_navHeaderView->onGoldTap = [push] { push(SceneMap::chargeScene()); };
        m_navHeaderView->onHeaderTap = [push] { push(SceneMap::myScene()); };
    }
    return m_navHeaderView;
}

HomeTableViewHeaderView* GameListViewController::tableViewHeaderView()
{
    // Banner header, made once. A page it opens is pushed, or deleted when there is no scene or
    // navigation controller to take it.
    if (!m_tableViewHeaderView) {
        m_tableViewHeaderView = new HomeTableViewHeaderView;
        QPointer<GameListViewController> self(this);
        m_tableViewHeaderView->onOpenPage = [self](GeneralWebViewController* page) {
            if (!self || !self->navigationController()) {
                page->deleteLater();
                return;
            }
            page->hidesBottomBarWhenPushed = true;
            self->navigationController()->pushViewController(page, true);
        };
    }
    return m_tableViewHeaderView;
}

void GameListViewController::viewDidLoad()
{
    KXScene::viewDidLoad();
    using GameListViewControllerDetail::isHost;
    // Anchors get a plain title; viewers get the header with gold and profile taps.
    if (isHost())
        setTitle(kAnchorTitle);
    else
        navigationItem()->setTitleView(navHeaderView());

    m_tableView = new kit::TableView(view()->bounds(), kit::TableViewStyle::Plain, view());
    m_tableView->setSeparatorStyle(kit::TableViewSeparatorStyle::None);
    m_tableView->setBackgroundColor(AppColor::mainLightBlueColor());
    const ConfigModel* config = DataCenter::sharedInstance()->configModel();
    // The banner header is set only when the configuration lists ads.
    if (config && !config->ads_list.isEmpty())
        m_tableView->setTableHeaderView(tableViewHeaderView());
    showUserProtocolScene();

    view()->setBackgroundColor(AppColor::mainColor());
    m_tableView->registerCellClass<GameListUserCell>(QStringLiteral("GameListUserCell"));
    m_tableView->registerCellClass<GameListAnchorCell>(QStringLiteral("GameListAnchorCell"));
    // Row taps are enabled only for viewers.
    m_tableView->allowsSelection = !isHost();
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    m_listSceneMode = KXSceneModel::SceneModel<LiveGameSceneModel>(this);
    // Every new item list rebuilds all rows.
    m_listSceneMode->items.observe(this, [this](const std::optional<QList<GameListItem*>>&) { rebuildRows(); });
    // A failed request never reaches rebuildRows, so the spinner is stopped here instead.
    m_listSceneMode->request->state.observe(this, [this](const QString&) {
        if (m_listSceneMode->request->failed())
            stopRefreshAnimation();
    });

    // Logs the game service in and installs its retry action; whether retry is enabled is switched
    // on each appearance.
    setupGameService();

    // Share notice first, then push notice. m_noticesShown keeps a key from being offered twice
    // while its alert is up.
    showLiveNotice(kShareLiveNoticeKey);
    showLiveNotice(kLiveNoticeKey);
    // A link or a push that arrives while the lobby lives is offered at once.
    connect(&kit::UserDefaults::standard(), &kit::UserDefaults::changed, this, [this](const QString& key) {
        if (key == kShareLiveNoticeKey || key == kLiveNoticeKey)
            showLiveNotice(key);
    });
}

void GameListViewController::viewDidLayoutSubviews()
{
    KXScene::viewDidLayoutSubviews();
    m_tableView->setFrame(view()->bounds());
}

void GameListViewController::viewWillAppear(bool animated)
{
    KXScene::viewWillAppear(animated);
    // Automatic service retry is on only for anchors, only while the lobby is visible;
    // viewWillDisappear turns it off.
    ServiceClientManager::sharedInstance()->setEnableRetry(GameListViewControllerDetail::isHost());
}

void GameListViewController::viewDidAppear(bool animated)
{
    KXScene::viewDidAppear(animated);
    if (appearCount() > 1) {
        // Back on screen (after a room, a pushed screen or another tab): the rows ask again, without pulling
        // the list down, so a live that ended meanwhile leaves them and one that started joins them.
        m_listSceneMode->request->startRequest();
        return;
    }
    // First appearance only: pull-to-refresh is installed once, the list loads, and the sign-in
    // popup follows after the delay.
    QPointer<LiveGameSceneModel> model(m_listSceneMode);
    // The refresh closure holds the model through a guarded pointer, so a pull after the model is
    // gone does nothing.
    enablePushToRefresh(m_tableView, [model] {
        if (model)
            model->request->startRequest();
    });
    startRefresh();
    QPointer<GameListViewController> self(this);
    kit::Clock::shared().afterDelay(this, GameListViewControllerDetail::kSignInDelayMs, [self] {
        if (self)
            self->showSignInView();
    });
}

void GameListViewController::viewWillDisappear(bool animated)
{
    KXScene::viewWillDisappear(animated);
    // Stops the spinner so it is not still running when the lobby returns.
    stopRefreshAnimation();
    ServiceClientManager::sharedInstance()->setEnableRetry(false);
}

void GameListViewController::setupGameService()
{
    ServiceClientManager* manager = ServiceClientManager::sharedInstance();
    // The login result is ignored.
    manager->login([](const QString&) {});
    manager->setRetryAction([](bool retry) {
        // Only a true retry request reaches the service client; false does nothing.
        if (retry)
            ServiceClient::sharedInstance()->retry();
    });
}

void GameListViewController::showUserProtocolScene()
{
    // Shown only to anchors, and only while the read flag is not stored.
    if (kit::UserDefaults::standard().boolForKey(kHasReadUserProtocolKey) || !GameListViewControllerDetail::isHost())
        return;
    kit::ViewController* agreement = SceneMap::liveProtocolScene();
    if (!agreement)
        return;
    auto* nav = new kit::NavigationController(agreement);
    QPointer<GameListViewController> self(this);
    // Presented over the top screen once the lobby is on screen.
    kit::Clock::shared().afterDelay(this, 0, [self, nav] {
        kit::ViewController* host = self ? static_cast<kit::ViewController*>(self) : nullptr;
        if (host && host->tabBarController())
            host = host->tabBarController();
        while (host && host->presentedViewController())
            host = host->presentedViewController();
        if (host)
            host->presentViewController(nav, true);
        else
            nav->deleteLater();
    });
}

// ---- rows -----------------------------------------------------------------------------------------------

GameListCellItem* GameListViewController::makeRow(GameListItem* game)
{
    // Each row is parented to the scene. Its handlers hold the scene, the game and the row as
    // guarded pointers, so a handler that outlives any of them does nothing.
    GameListCellItem* row = GameListCellItem::itemWithGame(*game, this);
    QPointer<GameListViewController> self(this);
    QPointer<GameListItem> held(game);
    QPointer<GameListCellItem> rowRef(row);
    row->selectionHandler = [self, held, rowRef] {
        if (!self || !held || !rowRef)
            return;
        // A game with viewers and lives enters a random live. Otherwise a coming-soon game only
        // shows the message, and any other game opens its anchor list.
        if (held->view_count > 0 && !held->live_list.isEmpty())
            self->goToRoom(GameListViewControllerDetail::randomLive(held->live_list), held->game_id, held->live_list);
        else if (rowRef->commingSoon)
            Tools::showMessageWithTitle(kComingSoonMessage, QString(), Tools::Message);
        else
            self->showAnchorList(held->game_id);
    };
    row->goToLiveBlock = [self, held](ZVLiveItem* live) {
        if (!self || !held || !live)
            return;
        // The list button's placeholder id -1 opens the anchor list for its live_game. Any real id
        // enters that room with the game's lives.
        if (live->live_id.toLongLong() == -1)
            self->showAnchorList(live->live_game);
        else
            self->goToRoom(live, held->game_id, held->live_list);
    };
    row->createRoomBlock = [self, rowRef](qint64 gameId) {
        if (!self || !rowRef)
            return;
        // Creating a room goes through goToRoom with no live and no anchors, unless the game is
        // coming soon.
        if (rowRef->commingSoon)
            Tools::showMessageWithTitle(kStayTuned, QString(), Tools::Success);
        else
            self->goToRoom(nullptr, gameId, {});
    };
    row->showHelpBlock = [self, held](qint64 gameId) {
        if (!self || !held)
            return;
        ZVLiveItem* live = GameListViewControllerDetail::randomLive(held->live_list);
        // Set before goToRoom so that it shows the help page instead of the room.
        self->clickHelpBtnState = true;
        self->goToRoom(live, gameId, held->live_list);
    };
    return row;
}

void GameListViewController::rebuildRows()
{
    const std::optional<QList<GameListItem*>>& items = m_listSceneMode->items.get();
    // A missing list, unlike an empty one, shows the no-data view and keeps the old rows.
    if (!items) {
        ScrollViewKXExtent::showNoDataView(m_tableView);
        return;
    }
    // The old rows are deleted, and every game gets a new row in list order.
    qDeleteAll(m_rows);
    m_rows.clear();
    for (GameListItem* game : *items)
        m_rows.append(makeRow(game));
    ScrollViewKXExtent::hideNoDataView(m_tableView);
    m_tableView->reloadData();
    QPointer<GameListViewController> self(this);
    // The spinner stops a fixed 800 ms after the rows are shown, not at once.
    kit::Clock::shared().afterDelay(this, GameListViewControllerDetail::kStopRefreshDelayMs, [self] {
        if (self)
            self->stopRefreshAnimation();
    });
}

int GameListViewController::numberOfRows(kit::TableView*, int)
{
    return int(m_rows.size());
}

kit::TableViewCell* GameListViewController::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    // Every row uses the same cell kind, chosen by role at the moment the cell is dequeued.
    const QString identifier = GameListViewControllerDetail::isHost() ? QStringLiteral("GameListAnchorCell")
                                                                     : QStringLiteral("GameListUserCell");
    auto* cell = static_cast<GameListCell*>(tableView->dequeueReusableCell(identifier));
    // value() gives null for a row out of range rather than failing.
    cell->setItem(m_rows.value(indexPath.row));
    return cell;
}

double GameListViewController::heightForRow(kit::TableView*, const kit::IndexPath&)
{
    // All rows have the same height.
    return GameListCell::kHeight;
}

void GameListViewController::didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    // The row is deselected at once; the row's handler decides what the tap does.
    tableView->deselectRow(indexPath, false);
    if (GameListCellItem* row = m_rows.value(indexPath.row); row && row->selectionHandler)
        row->selectionHandler();
}

// ---- entering a game ------------------------------------------------------------------------------------

void GameListViewController::presentRoom(const ZVLiveItem* live, qint64 gameId, const QList<ZVLiveItem*>& allAnchors)
{
    // The room scene is presented modally over the lobby, not pushed.
    presentViewController(RoomScene::scene(live, gameId, allAnchors), true);
}

void GameListViewController::goToRoom(ZVLiveItem* live, qint64 gameId, const QList<ZVLiveItem*>& allAnchors)
{
    if (!isSupportedGameId(gameId)) {
        Tools::showMessageWithTitle(kUnsupportedTitle, kUnsupportedSubtitle, Tools::Error);
        return;
    }
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    // For game 5, the first entry stores "1" under isFirestOpen5 and shows the help page; later
    // entries skip this step.
    if (!defaults.objectForKey(firstOpenKey(gameId)).isValid()) {
        defaults.setObject(QStringLiteral("1"), firstOpenKey(gameId));
        goGeneralWebViewCtl(live, gameId, allAnchors);
        return;
    }
    if (clickHelpBtnState) {
        goGeneralWebViewCtl(live, gameId, allAnchors);
        clickHelpBtnState = false;
        return;
    }
    presentRoom(live, gameId, allAnchors);
}

void GameListViewController::goGeneralWebViewCtl(ZVLiveItem* live, qint64 gameId, const QList<ZVLiveItem*>& allAnchors)
{
    auto* page = qobject_cast<GeneralWebViewController*>(SceneMap::GeneralWebScene());
    // Without a help page or a navigation controller, nothing is shown.
    if (!page || !navigationController())
        return;
    page->gameIdStr = QString::number(gameId);
    page->type = GeneralWebViewController::GeneralWebPageGameHelp;
    page->openForGame = true;
    page->hidesBottomBarWhenPushed = true;
    // The live and the anchors are held as guarded pointers because the page's button may be
    // pressed after the list was rebuilt. Anchors that are gone by then are left out.
    QPointer<ZVLiveItem> heldLive(live);
    QList<QPointer<ZVLiveItem>> heldAnchors;
    for (ZVLiveItem* anchor : allAnchors)
        heldAnchors.append(anchor);
    QPointer<GameListViewController> self(this);
    page->blockGeneralWebBtnClick = [self, heldLive, heldAnchors, gameId] {
        if (!self)
            return;
        QList<ZVLiveItem*> anchors;
        for (const QPointer<ZVLiveItem>& anchor : heldAnchors)
            if (anchor)
                anchors.append(anchor);
        // From the help page, a live or an anchor user enters the room; a viewer without a live
        // goes to the anchor list.
        if (heldLive || GameListViewControllerDetail::isHost())
            self->presentRoom(heldLive, gameId, anchors);
        else
            self->showAnchorList(gameId);
    };
    navigationController()->pushViewController(page, true);
}

void GameListViewController::showAnchorList(qint64 gameId)
{
    kit::ViewController* list = SceneMap::viewControllerFromStoryboard(HomeStoryboard::kName,
                                                                        HomeStoryboard::kAnchorListIdentifier);
    if (!list || !navigationController())
        return;
    // The anchor list reads its game id from a string property.
    list->setProperty("gameID", QString::number(gameId));
    list->hidesBottomBarWhenPushed = true;
    navigationController()->pushViewController(list, true);
}

// ---- daily sign-in --------------------------------------------------------------------------------------

SignInView* GameListViewController::signInView() const
{
    return m_signInView;
}

void GameListViewController::showSignInView()
{
    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    // Offered only to viewers with a session, a bonus of at least 1 and no popup already up.
    // m_signInView is guarded, so it clears when the popup is deleted.
    if (GameListViewControllerDetail::isHost() || !session || session->login_bonus < 1 || m_signInView)
        return;
    auto* popup = new SignInView(session->login_bonus_detail);
    // Starts centred horizontally just above the top edge, rises to the table's centre, and
    // returns to this point when dismissed.
    const QPointF start(view()->bounds().width() * 0.5, -popup->bounds().height());
    popup->setCenter(start);
    // Over the table, but not inside it: a container in the list would scroll with it (the pull-to-refresh
    // header closing under it would leave the bottom of the screen undimmed).
    AlertContainerView* container = AlertContainerView::showView(popup, view());
    m_signInView = popup;
    ViewAnimator::showUpStraight(popup, QPointF(m_tableView->frame().width() * 0.5, m_tableView->frame().height() * 0.5));
    QPointer<GameListViewController> self(this);
    QPointer<AlertContainerView> heldContainer(container);
    popup->setGetRewardAndCloseAction([self, start, heldContainer](SignInView* shown, const QStringList& today) {
        ViewAnimator::dismiss(shown, start);
        AlertContainerView::dismiss(heldContainer);
        // A claim is made only when the entry has at least two fields, because claimSignIn may
        // read the second one.
        if (self && today.size() >= 2)
            self->claimSignIn(today);
    });
}

void GameListViewController::claimSignIn(const QStringList& today)
{
    QPointer<GameListViewController> self(this);
    // The answer may arrive after the scene is gone. The session and balance update still runs,
    // but the animation needs the scene.
    Core::current()->recheck_is_alert(false, [self, today](const QJsonValue& code, const QJsonValue& value,
                                                           const QString& message) {
        // Any code other than 200 shows the server's message, or the transport failure text when
        // it is empty, and changes nothing.
        if (Core::codeValue(code) != 200) {
            Tools::showMessageWithTitle(message.isEmpty() ? Core::kTransportFailedMessage : message, QString(),
                                        Tools::Error);
            return;
        }
        const QJsonObject credited = value.toObject();
        LoginModel* session = DataCenter::sharedInstance()->loginModel();
        if (session) {
            // Claimed: this session has no bonus left to offer.
            session->login_bonus = 0;
            // The balance becomes the server's member_gold when it parses as a gold amount;
            // otherwise the balance stays as it is.
            if (const std::optional<qint64> total = UserInfo::goldAmountOf(credited.value(QStringLiteral("member_gold"))))
                SessionProvider::setBalance(*total);
        }
        const QString kind = today.value(3);
        // The reward animation plays only when the fourth field is "0" or "1", and only while the
        // scene exists.
        if (!self || (kind != QLatin1String("0") && kind != QLatin1String("1")))
            return;
        const QJsonValue points = credited.value(QStringLiteral("points"));
        // Coins come from the server's points when numeric, else from the entry's second field.
        // Points of 50.0 give 50; without points, a field of "30" gives 30.
        const qulonglong coins = points.isDouble() ? qulonglong(points.toDouble()) : today.at(1).toULongLong();
        // A kind of "0" passes 1 to the animation, and "1" passes 0.
        SignInAnimateView::showInView(self->view(), coins, kind == QLatin1String("0") ? 1 : 0, 2.5);
    });
}

// ---- live notices ---------------------------------------------------------------------------------------

void GameListViewController::showLiveNotice(const QString& key)
{
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    const QVariant stored = defaults.objectForKey(key);
    // Nothing stored, or this key's alert already up, means there is nothing to offer.
    if (!stored.isValid() || m_noticesShown.contains(key))
        return;
    // Only digits are a live id: anything else that came from outside is dropped.
    static const QRegularExpression kDigits(QStringLiteral("^[0-9]{1,18}$"));
    const QString text = stored.toString();
    if (!kDigits.match(text).hasMatch()) {
        KXLogger::warn(QStringLiteral("Home | live notice | the stored value is not a live id; dropped"));
        defaults.removeObject(key);
        return;
    }
    // Marked before the alert so that the defaults-change signal cannot stack a second alert for
    // the same key.
    m_noticesShown.append(key);
    QPointer<GameListViewController> self(this);
    const quint64 liveId = text.toULongLong();
    // Either button frees the key for later offers. Only kNoticeGo opens the live, and the stored
    // value stays until that request succeeds.
    Tools::showAlert(kNoticeTitle, kNoticeMessage, kNoticeCancel, [self, key] {
        if (self)
            self->m_noticesShown.removeAll(key);
    }, kNoticeGo, [self, key, liveId] {
        if (!self)
            return;
        self->m_noticesShown.removeAll(key);
        self->openLiveNotice(key, liveId);
    });
}

void GameListViewController::openLiveNotice(const QString& key, quint64 liveId)
{
    // A scene model of its own: one request, one outcome, whatever other notices do meanwhile.
    auto* model = KXSceneModel::SceneModel<HomeSceneModel>(this);
    QPointer<GameListViewController> self(this);
    QPointer<HomeSceneModel> heldModel(model);
    // This observer handles failure only: it shows the error and deletes the model, leaving the
    // key stored for a later offer. Success is handled by getDataSucceed.
    model->request->state.observe(model, [self, heldModel, key](const QString&) {
        if (!self || !heldModel || (!heldModel->request->failed() && !heldModel->request->succeed()))
            return;
        if (heldModel->request->failed()) {
            Tools::showMessageWithTitle(kNoticeFailed, QString(), Tools::Error);
            heldModel->deleteLater();
        }
    });
    model->getDataSucceed.observe(model, [self, heldModel, key, liveId](bool succeeded) {
        if (!succeeded || !self || !heldModel)
            return;
        // The notice was answered: it is not offered again, unless another live was stored meanwhile.
        kit::UserDefaults& defaults = kit::UserDefaults::standard();
        // Removed only if it still holds the same id, so a live stored meanwhile under the key
        // survives.
        if (defaults.stringForKey(key) == QString::number(liveId))
            defaults.removeObject(key);
        const QList<ZVLiveItem*>& lists = heldModel->lists.get();
        if (!lists.isEmpty()) {
            const ZVLiveItem* live = lists.first();
            // The first live decides: a status below 1 says the live ended; otherwise its room
            // opens with game id 1001 and no other anchors.
            if (live->live_status < 1)
                Tools::showMessageWithTitle(kLiveEnded, QString(), Tools::Warning);
            else
                self->presentRoom(live, 1001, {});
        }
        // The per-notice model is deleted once its data has arrived and been handled.
        heldModel->deleteLater();
    });
    // Started only after both observers are in place.
    model->requestDatawithLiveId(liveId);
}
