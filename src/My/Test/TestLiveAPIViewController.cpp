/*
 * Sends live-room game-server commands over two clients owned by this screen, one logged in as the
 * anchor and one as the viewer. Account ids and tokens come from the developer settings. Rows that
 * need an id send nothing when the id is missing. Replies are not read, and only the login
 * outcomes reach the console.
 */
#include "My/Test/TestLiveAPIViewController.h"

#include "Game/FlopCard/FlopCardGameManager.h"
#include "My/Test/DevSettings.h"
#include "My/Test/TestAccounts.h"
#include "Service/GameCommand.h"
#include "Service/ServiceClient.h"
#include "Service/SocialCommand.h"

#include <QDebug>

TestLiveAPIViewController::TestLiveAPIViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestLiveAPIViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTopItemTitle(QStringLiteral("直播"));
    // Both clients are parented to this screen, so they close along with it. The login rows must
    // be tapped before the command rows have a session.
    m_anchorClient = new ServiceClient(this);
    m_playerClient = new ServiceClient(this);

    using Menu = TestLiveAPIViewController;
    addSection();
    addRow<Menu>(QStringLiteral("主播登录"), [](Menu* menu) {
        loginAs(menu->m_anchorClient, QStringLiteral("anchor"), QStringLiteral("主播"));
    });
    addRow<Menu>(QStringLiteral("主播开始直播"), [](Menu* menu) { GameCommand::startLive(menu->m_anchorClient, FlopCardGameManager::kGameId); });
    addRow<Menu>(QStringLiteral("禁言"), [](Menu* menu) {
        // Ids are stored as text and converted to 64-bit numbers. An empty id sends no ban. A
        // non-numeric id would convert to 0.
        if (const QString viewer = accountId(QStringLiteral("viewer")); !viewer.isEmpty())
            SocialCommand::banUser(menu->m_anchorClient, viewer.toLongLong(), false);
    });
    addRow<Menu>(QStringLiteral("用户登录"), [](Menu* menu) {
        loginAs(menu->m_playerClient, QStringLiteral("viewer"), QStringLiteral("玩家"));
    });
    addRow<Menu>(QStringLiteral("进入游戏的初始接口(playGame)"), [](Menu* menu) {
        // The viewer joins the game of the anchor account, so this row needs the anchor id in the
        // settings.
        if (const QString anchor = accountId(QStringLiteral("anchor")); !anchor.isEmpty())
            GameCommand::playGame(menu->m_playerClient, anchor.toLongLong());
    });
    addRow<Menu>(QStringLiteral("送礼物"), [](Menu* menu) { SocialCommand::sendGift(menu->m_playerClient, kGiftId, kGiftCount); });
    addRow<Menu>(QStringLiteral("举报主播"), [](Menu* menu) { SocialCommand::reportUser(menu->m_playerClient); });
}

QString TestLiveAPIViewController::accountId(const QString& account)
{
    // The key is built only for the console message. TestAccounts::id does the lookup itself.
    const QString key = QStringLiteral("accounts.%1.id").arg(account);
    const QString id = TestAccounts::id(account);
    if (id.isEmpty())
        qInfo().noquote() << QStringLiteral("Test account missing: the developer settings have no \"%1\" (the "
                                            "devserver writes it at start; run ./run.sh or fill config/developer.json)")
                                 .arg(key);
    return id;
}

void TestLiveAPIViewController::loginAs(ServiceClient* client, const QString& account, const QString& who)
{
    const QString id = accountId(account);
    // A missing id stops here, after accountId has already logged why.
    if (id.isEmpty())
        return;
    const QString host = TestAccounts::gameServerHost();
    // The test account logs in with its own session token; the server checks it against the account.
    client->setSessionTokenForUser(id, DevSettings::string(QStringLiteral("accounts.%1.token").arg(account)));
    client->login(id, host, TestAccounts::gameServerPort(),
                  [who](const QString& error, const QString& userId) {
                      if (!error.isEmpty())
                          qInfo().noquote() << QStringLiteral("%1 login failed, error: %2").arg(who, error);
                      else
                          qInfo().noquote() << QStringLiteral("%1 login success, userId: %2").arg(who, userId);
                  });
}
