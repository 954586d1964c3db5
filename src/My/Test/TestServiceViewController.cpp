/*
 * Builds the game-server test menu on the application's shared service client. viewDidLoad keeps
 * the client in a weak pointer, registers a game response handler and lends the test tokens before
 * any row exists, so every row acts on a link that is already set up. Each row's action checks
 * that pointer first and does nothing once the client is gone.
 */
#include "My/Test/TestServiceViewController.h"

#include "My/Test/TestAccounts.h"
#include "Service/GameCommand.h"
#include "Service/GameServiceResponseHandler.h"
#include "Service/ServiceClient.h"

TestServiceViewController::TestServiceViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestServiceViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTopItemTitle(QStringLiteral("Service"));
    // The QPointer turns null when the shared client is destroyed, and every row's check below
    // relies on that.
    m_serviceClient = ServiceClient::sharedInstance();
    m_serviceClient->registerResponseHandler(new GameServiceResponseHandler());
    TestAccounts::lendTokens(m_serviceClient);
    addSection();

    using Menu = TestServiceViewController;
    // Logs in as the test account named viewer on the test host and port. The callback treats an
    // empty error as success, and either outcome goes to the console.
    addRow<Menu>(QStringLiteral("登录"), [](Menu* menu) {
        if (!menu->m_serviceClient)
            return;
        menu->m_serviceClient->login(TestAccounts::id(QStringLiteral("viewer")), TestAccounts::gameServerHost(),
                                     TestAccounts::gameServerPort(), [](const QString& error, const QString& userId) {
                                         TestAccounts::console(error.isEmpty()
                                                                   ? QStringLiteral("login success, userId: %1").arg(userId)
                                                                   : QStringLiteral("login failed, error: %1").arg(error));
                                     });
    });
    // The rows below act on the link as it is now (a link that went away meanwhile is left alone).
    auto onLink = [this](const QString& title, std::function<void(ServiceClient*)> action) {
        // The action is moved into the row's closure, which captures no menu; the menu arrives as
        // the argument when the row is tapped.
        addRow<Menu>(title, [action = std::move(action)](Menu* menu) {
            if (menu->m_serviceClient)
                action(menu->m_serviceClient);
        });
    };
    onLink(QStringLiteral("登出"), [](ServiceClient* link) { link->logout(); });
    onLink(QStringLiteral("加入房间"), [](ServiceClient* link) { link->joinRoom(QStringLiteral("WpLobby")); });
    onLink(QStringLiteral("退出房间"), [](ServiceClient* link) { link->exitRoom(); });
    onLink(QStringLiteral("普通命令"), [](ServiceClient* link) {
        sfs::Object params;
        // Sends the extension command getonlineusers with a single integer parameter, c = 10.
        params.putInt("c", 10);
        link->sendExtensionRequest(QStringLiteral("getonlineusers"), params, false);
    });
    onLink(QStringLiteral("发送公共消息"),
           [](ServiceClient* link) { link->sendPublicMessage(QStringLiteral("test public message")); });
    onLink(QStringLiteral("断开连接(killConnection, 测试smartfox自动retry, resume)"),
           [](ServiceClient* link) { link->killConnection(); });
    onLink(QStringLiteral("获取礼物列表"), [](ServiceClient* link) { GameCommand::requestGameHistory(link); });
    onLink(QStringLiteral("断开连接(disconnect)"), [](ServiceClient* link) { link->disconnect(); });
    onLink(QStringLiteral("重连(心跳失败, 网络不好时手动retry)"), [](ServiceClient* link) { link->retry(); });
}
