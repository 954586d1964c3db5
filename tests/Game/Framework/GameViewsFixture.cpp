/*
 * Builds the shared state the game view tests run against: a ConfigModel mapped from JSON and a
 * LoginModel session, both stored in DataCenter. SetUp installs the default chips and a viewer
 * session with balance 500 on top of the window fixture. TearDown clears both models after the
 * window is torn down. Helpers let a test swap the configuration or session, change the balance,
 * step the clock, and tap views through the window.
 */
#include "Game/Framework/GameViewsFixture.h"

#include "App/DataCenter.h"
#include "App/Model/ConfigModel.h"
#include "Game/Framework/GameView.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "kit/ModelMapping.h"

#include <QJsonArray>
#include <QJsonObject>

void GameViewsFixture::SetUp()
{
    WindowFixture::SetUp();
    installConfig(QStringLiteral("10,100,1000,10000"));
    installSession(false, 500);
}

void GameViewsFixture::TearDown()
{
    WindowFixture::TearDown();
    // Clearing both models keeps any session or configuration from carrying over to the next test.
    DataCenter::sharedInstance()->setLoginModel(nullptr);
    DataCenter::sharedInstance()->setConfigModel(nullptr);
}

void GameViewsFixture::installConfig(const QString& betOption, int autoPlayGame)
{
    QJsonArray gifts;
    // Gift ids 1 to 10 get real_points of id x 10, so gift 3 costs 30.
    for (int id = 1; id <= 10; ++id)
        gifts.append(QJsonObject{{"gift_id", id}, {"gift_name", QStringLiteral("礼物%1").arg(id)}, {"real_points", id * 10}});
    const QJsonObject config{
        {"game_config", QJsonArray{QJsonObject{{"id", 1003}, {"name", QStringLiteral("斗牛")}, {"bet_option", betOption},
                                               {"max_bet", 50000}}}},
        {"gift_list", gifts},
        {"common_config", QJsonObject{{"auto_play_game", autoPlayGame}}}};
    DataCenter::sharedInstance()->setConfigModel(kit::ModelMapping::create<ConfigModel>(config));
}

void GameViewsFixture::installSession(bool anchor, qint64 balance)
{
    auto* session = new LoginModel();
    session->ID = QStringLiteral("42");
    auto* user = new UserInfo();
    // Member type "1" marks an anchor and "0" a viewer.
    user->setMember_type(anchor ? QStringLiteral("1") : QStringLiteral("0"));
    // The balance is stored as a decimal string, e.g. 500 becomes "500".
    user->setMember_gold(QString::number(balance));
    user->setBasic_info(new BasicInfo());
    session->setUserInfo(user);
    DataCenter::sharedInstance()->setLoginModel(session);
}

void GameViewsFixture::setBalance(qint64 balance)
{
    DataCenter::sharedInstance()->loginModel()->userInfo()->setMember_gold(QString::number(balance));
}

void GameViewsFixture::advance(qint64 ms)
{
    kit::Clock::shared().advance(ms);
}

void GameViewsFixture::tapOn(kit::View* view)
{
    // Pending layout runs first so the view's frame is current before its centre is converted.
    kit::View::layoutPendingViews();
    m_window->tap(view->convertPoint(view->boundsCenter(), nullptr));
}

GameView* GameViewsFixture::makeGameView(bool anchor)
{
    // The session is reinstalled with the same role as the view and the balance reset to 500.
    installSession(anchor, 500);
    GameView* view = GameView::create(QRectF(0, 467, 375, 200), anchor);
    m_root->addSubview(view);
    // 1003 is the only game in the installed configuration.
    view->setGameId(1003);
    kit::View::layoutPendingViews();
    return view;
}
