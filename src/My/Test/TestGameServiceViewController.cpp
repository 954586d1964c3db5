/*
 * Screen that plays a flop-card round by hand over two ServiceClient links owned by the screen,
 * one for the anchor and one for the player. Only the anchor link gets a game response handler.
 * Rows send single GameCommand calls, so the server expects them in round order: anchor login,
 * start live, start game, draws and flops. Then the player logs in, enters with playGame, bets,
 * and ends the live. m_cardIndex is the screen's only state between taps; it cycles 1 to 3 across
 * draws and flops.
 */
#include "My/Test/TestGameServiceViewController.h"

#include "Game/FlopCard/FlopCardGameManager.h"
#include "My/Test/TestAccounts.h"
#include "Service/GameCommand.h"
#include "Service/GameServiceResponseHandler.h"
#include "Service/ServiceClient.h"

namespace TestGameServiceViewControllerDetail {

// A login of a test account whose outcome goes to the console, each line led by who logged in.
void loginAs(ServiceClient* link, const QString& account, const QString& who)
{
    // The callback captures only the label, so it stays valid after the screen is gone.
    link->login(TestAccounts::id(account), TestAccounts::gameServerHost(), TestAccounts::gameServerPort(),
                [who](const QString& error, const QString& userId) {
                    // An empty error means success; the line names who logged in and the returned
                    // user id.
                    TestAccounts::console(error.isEmpty() ? QStringLiteral("%1 login success, userId: %2").arg(who, userId)
                                                          : QStringLiteral("%1 login failed, error: %2").arg(who, error));
                });
}

} // namespace TestGameServiceViewControllerDetail

TestGameServiceViewController::TestGameServiceViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestGameServiceViewController::viewDidLoad()
{
    namespace D = TestGameServiceViewControllerDetail;
    TestMenuViewController::viewDidLoad();
    addSection();
    // Both links are parented to the screen and are destroyed with it.
    m_anchorClient = new ServiceClient(this);
    m_playerClient = new ServiceClient(this);
    // Only the anchor link gets a handler, so the player link's replies are not handled by one.
    m_anchorClient->registerResponseHandler(new GameServiceResponseHandler());
    TestAccounts::lendTokens(m_anchorClient);
    TestAccounts::lendTokens(m_playerClient);
    // Reset on every load, so the first draw always sends card 1.
    m_cardIndex = 1;

    using Menu = TestGameServiceViewController;
    addRow<Menu>(QStringLiteral("主播登录"), [](Menu* menu) {
        D::loginAs(menu->m_anchorClient, QStringLiteral("anchor"), QStringLiteral("主播"));
    });
    addRow<Menu>(QStringLiteral("主播开始直播"),
                 [](Menu* menu) { GameCommand::startLive(menu->m_anchorClient, FlopCardGameManager::kGameId); });
    addRow<Menu>(QStringLiteral("主播开始游戏"), [](Menu* menu) { GameCommand::startGame(menu->m_anchorClient); });
    addRow<Menu>(QStringLiteral("主播抽牌"), [](Menu* menu) {
        // Sends the current index and then advances it, giving 1, 2, 3, 1 on successive draws.
        GameCommand::drawCard(menu->m_anchorClient, menu->m_cardIndex, 1);
        menu->m_cardIndex = nextCardIndex(menu->m_cardIndex);
    });
    addRow<Menu>(QStringLiteral("主播翻牌"), [](Menu* menu) {
        // A flop also advances the index, so a draw after a flop skips one value, for example 1
        // then 3.
        GameCommand::flop(menu->m_anchorClient, 180, 1);
        menu->m_cardIndex = nextCardIndex(menu->m_cardIndex);
    });
    addRow<Menu>(QStringLiteral("主播结束直播"), [](Menu* menu) { GameCommand::endLive(menu->m_anchorClient); });
    addRow<Menu>(QStringLiteral("用户登录"), [](Menu* menu) {
        D::loginAs(menu->m_playerClient, QStringLiteral("viewer"), QStringLiteral("玩家"));
    });
    addRow<Menu>(QStringLiteral("进入游戏的初始接口(playGame)"), [](Menu* menu) {
        // The anchor's text id becomes a number; toLongLong returns 0 for empty or non-numeric
        // text.
        GameCommand::playGame(menu->m_playerClient, TestAccounts::id(QStringLiteral("anchor")).toLongLong());
    });
    // Bets with the fixed text "1#10" on every tap.
    addRow<Menu>(QStringLiteral("下注"), [](Menu* menu) { GameCommand::bet(menu->m_playerClient, QStringLiteral("1#10")); });
    addRow<Menu>(QStringLiteral("清空下注"), [](Menu* menu) { GameCommand::clearBet(menu->m_playerClient); });
    addRow<Menu>(QStringLiteral("查看游戏历史结果"),
                 [](Menu* menu) { GameCommand::requestGameHistory(menu->m_playerClient); });
}
