/*
 * Drives the roulette's RouletteControl by hand. viewDidLoad hands a game response handler to the
 * shared ServiceClient, then builds two segment buttons, an anchor panel, a user panel and a
 * result text view, and selects segment 0. Each panel button carries the tag 300 + its index, and
 * anchorBtnAction or userBtnAction picks a request by that tag. Controller commands go through
 * runCommand, which sets the fields the command reads. The controller is made on first access and
 * released when the screen disappears, so the next access builds a new one. Its countdown is
 * copied into the text view.
 */
#include "My/Test/TestRouletteLogicScene.h"

#include "Game/Roulette/RouletteControl.h"
#include "Game/Roulette/RouletteGameManager.h"
#include "My/Test/TestGameFixtures.h"
#include "Service/GameCommand.h"
#include "Service/GameServiceResponseHandler.h"
#include "Service/ServiceClient.h"

#include "kit/Button.h"
#include "kit/TextView.h"

#include <algorithm>

namespace TestRouletteLogicSceneDetail {

constexpr qreal kMargin = 8;
constexpr qreal kRowHeight = 32;

} // namespace TestRouletteLogicSceneDetail

TestRouletteLogicScene::TestRouletteLogicScene(QObject* parent) : KXScene(parent) {}

TestRouletteLogicScene::~TestRouletteLogicScene()
{
    // If viewWillDisappear already released the controller, this pointer is null and nothing runs
    // here; otherwise the controller is cleaned up and then deleted at once.
    if (m_rouletteControl) {
        m_rouletteControl->cleanup();
        delete m_rouletteControl.data();
    }
}

RouletteControl* TestRouletteLogicScene::rouletteControl()
{
    if (!m_rouletteControl) {
        m_rouletteControl = new RouletteControl(RouletteGameManager::kGameId);
        m_rouletteControl->setParent(this);
        // The controller is host when the anchor panel does not exist yet or is visible; before
        // viewDidLoad, for example, it starts as host.
        m_rouletteControl->setIsHost(!m_anchorPanel || !m_anchorPanel->isHidden());
        // The countdown: its value now, then every change.
        connect(m_rouletteControl, &RouletteControl::timerDurationChanged, this, &TestRouletteLogicScene::showTimer);
        // Called once here so the text view shows the current value right away, not only after the
        // first change.
        showTimer();
    }
    return m_rouletteControl;
}

void TestRouletteLogicScene::showTimer()
{
    // Both pointers are checked, since the controller can be built before the text view exists.
    if (m_result && m_rouletteControl)
        m_result->setText(QString::number(m_rouletteControl->timerDuration()));
}

void TestRouletteLogicScene::viewDidLoad()
{
    KXScene::viewDidLoad();
    navigationItem()->setTitle(QStringLiteral("游戏逻辑测试"));
    view()->setBackgroundColor(Qt::white);
    // A new handler object is given to the shared client each time the view loads.
    ServiceClient::sharedInstance()->registerResponseHandler(new GameServiceResponseHandler());

    const QStringList segmentTitles{QStringLiteral("主播"), QStringLiteral("用户")};
    for (int i = 0; i < segmentTitles.size(); ++i) {
        auto* segment = new kit::Button(QRectF(), view());
        segment->setTitle(segmentTitles[i]);
        segment->setTitleColor(Qt::darkGray);
        segment->setTitleColor(Qt::white, kit::ControlStateSelected);
        segment->setBorder(QColor(0, 122, 255), 1);
        // The index is captured, so segment 0 calls segAction(0) and segment 1 calls segAction(1).
        segment->addTarget(kit::ControlEventTouchUpInside, [this, i](kit::Button*) { segAction(i); }, this);
        m_segments.append(segment);
    }
    // The anchor panel has seven buttons (tags 300 to 306). Tag 305 ("无") has no case in
    // anchorBtnAction, so pressing it does nothing.
    m_anchorPanel = makePanel({QStringLiteral("开播"), QStringLiteral("开始游戏"), QStringLiteral("转动"),
                               QStringLiteral("结束直播"), QStringLiteral("主播登录"), QStringLiteral("无"),
                               QStringLiteral("登出")},
                              true);
    m_userPanel = makePanel({QStringLiteral("进入游戏"), QStringLiteral("下注"), QStringLiteral("清除下注"),
                             QStringLiteral("历史"), QStringLiteral("退出游戏"), QStringLiteral("用户登录")},
                            false);
    m_result = new kit::TextView(QRectF(), view());
    m_result->setBorder(Qt::lightGray, 1);
    // Starting on segment 0 shows the anchor panel and builds the controller as host.
    segAction(0);
}

kit::View* TestRouletteLogicScene::makePanel(const QStringList& titles, bool anchor)
{
    auto* panel = new kit::View(QRectF(), view());
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new kit::Button(QRectF(), panel);
        button->setTitle(titles[i]);
        button->setTitleColor(Qt::white);
        button->setBackgroundColor(anchor ? QColor(220, 90, 60) : QColor(60, 140, 220));
        button->setCornerRadius(4);
        // Tags start at 300 in both panels, so the two handlers share the numbers and are told
        // apart only by the anchor flag.
        button->setTag(300 + i);
        button->addTarget(kit::ControlEventTouchUpInside, [this, anchor](kit::Button* sender) {
            if (anchor)
                anchorBtnAction(sender->tag());
            else
                userBtnAction(sender->tag());
        }, this);
    }
    return panel;
}

void TestRouletteLogicScene::viewDidLayoutSubviews()
{
    using namespace TestRouletteLogicSceneDetail;
    KXScene::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    const qreal segmentWidth = 80;
    for (int i = 0; i < m_segments.size(); ++i)
        if (m_segments[i])
            m_segments[i]->setFrame(QRectF(bounds.width() / 2 - segmentWidth + i * segmentWidth, kMargin, segmentWidth, 28));
    // Two columns share the width left after three margins: with a width of 375, each is 175.5
    // wide, at x 8 and 191.5.
    const qreal panelWidth = (bounds.width() - 3 * kMargin) / 2;
    qreal panelsBottom = 0;
    int column = 0;
    for (kit::View* panel : {m_anchorPanel.data(), m_userPanel.data()}) {
        if (!panel)
            continue;
        const QList<kit::View*> buttons = panel->subviews();
        // The panels start below the segment row, at 8 * 2 + 28 = 44. Each button takes 40, so the
        // anchor panel is 280 tall and the user panel 240.
        panel->setFrame(QRectF(kMargin + column * (panelWidth + kMargin), kMargin * 2 + 28, panelWidth,
                               buttons.size() * (kRowHeight + kMargin)));
        for (int i = 0; i < buttons.size(); ++i)
            buttons[i]->setFrame(QRectF(0, i * (kRowHeight + kMargin), panelWidth, kRowHeight));
        // The taller panel sets where the text view begins.
        panelsBottom = std::max(panelsBottom, panel->frame().bottom());
        ++column;
    }
    // The text view fills the rest of the height but is never shorter than one row (32).
    if (m_result)
        m_result->setFrame(QRectF(kMargin, panelsBottom + kMargin, bounds.width() - 2 * kMargin,
                                  std::max<qreal>(kRowHeight, bounds.height() - panelsBottom - 2 * kMargin)));
}

void TestRouletteLogicScene::viewWillDisappear(bool animated)
{
    KXScene::viewWillDisappear(animated);
    if (m_rouletteControl) {
        m_rouletteControl->cleanup();
        // The controller is cleaned up and its deletion left to the event loop. The pointer is
        // nulled so rouletteControl() builds a new controller if the screen shows again.
        m_rouletteControl->deleteLater();
        m_rouletteControl = nullptr;
    }
}

void TestRouletteLogicScene::segAction(int selectedSegment)
{
    for (int i = 0; i < m_segments.size(); ++i)
        if (m_segments[i]) {
            m_segments[i]->setSelected(i == selectedSegment);
            m_segments[i]->setBackgroundColor(i == selectedSegment ? QColor(0, 122, 255) : Qt::white);
        }
    if (m_anchorPanel)
        m_anchorPanel->setHidden(selectedSegment == 1);
    // This call builds the controller if it is missing, then makes it host only while the anchor
    // panel shows; segment 1 leaves it non-host.
    rouletteControl()->setIsHost(m_anchorPanel && !m_anchorPanel->isHidden());
}

void TestRouletteLogicScene::runCommand(int action, const QString& value)
{
    RouletteControl* control = rouletteControl();
    // The command takes its values from the controller's state.
    switch (action) {
    case RouletteControl::ActionSpin:
        // The spin reads its level from this field, so "5" becomes level 5.
        control->anchorRouletteLvl = value.toInt();
        break;
    case RouletteControl::ActionPlayGame:
        // The value is read as the anchor's id; text that is not a number gives 0.
        control->setAnchorId(value.toLongLong());
        break;
    case RouletteControl::ActionBet:
        // When the bet string cannot be parsed, the stored bet fields are left as they were, and
        // the command still runs with them.
        if (const auto bet = control->parseBetString(value)) {
            control->currentBetIndex = bet->betIndex;
            control->currentCoin = bet->betValue;
        }
        break;
    default:
        break;
    }
    // Every action reaches the controller here, including those that take no value.
    control->command(action);
}

void TestRouletteLogicScene::anchorBtnAction(int tag)
{
    ServiceClient* client = ServiceClient::sharedInstance();
    switch (tag) {
    case 300:
        // Starting the live goes to the shared client with the roulette's game id, without the
        // controller.
        GameCommand::startLive(client, RouletteGameManager::kGameId);
        break;
    case 301:
        runCommand(RouletteControl::ActionStart);
        break;
    case 302:
        runCommand(RouletteControl::ActionSpin, QStringLiteral("5"));
        break;
    case 303:
        GameCommand::endLive(client);
        break;
    case 304:
        // The login's result is ignored by the empty callback.
        TestGameFixtures::login(client, TestGameFixtures::kAnchor, [](const QString&, const QString&) {});
        break;
    case 306:
        client->logout();
        break;
    default:
        break;
    }
}

void TestRouletteLogicScene::userBtnAction(int tag)
{
    ServiceClient* client = ServiceClient::sharedInstance();
    switch (tag) {
    case 300:
        // Entering the game passes test anchor C's account id as the value that becomes the anchor
        // id.
        runCommand(RouletteControl::ActionPlayGame, TestGameFixtures::accountId(TestGameFixtures::kAnchorC));
        break;
    case 301:
        runCommand(RouletteControl::ActionBet, QStringLiteral("6#5"));
        break;
    case 302:
        runCommand(RouletteControl::ActionClearBet);
        break;
    case 303:
        runCommand(RouletteControl::ActionHistory);
        break;
    case 304:
        GameCommand::quitGame(client);
        break;
    case 305:
        TestGameFixtures::login(client, TestGameFixtures::kViewer, [](const QString&, const QString&) {});
        break;
    default:
        break;
    }
}
