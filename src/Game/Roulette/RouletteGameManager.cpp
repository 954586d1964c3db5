/*
 * Builds the roulette game view and its `RouletteControl` on first use and wires the two together
 * with observers. View taps come in through the view's hidden action button as `command` tags. The
 * control's index, level, bets, action, timer, state and history drive the view. The anchor's
 * branch links the auto-start box, the start button and the wheel level. A viewer's branch feeds
 * the selected card and the coin into the control for the bet command. `cleanup` releases both
 * objects so that the next getter call makes new ones.
 */
#include "Game/Roulette/RouletteGameManager.h"

#include "App/DataCenter.h"
#include "App/KXMainButton.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameControlBar.h"
#include "Game/Framework/GameFactory.h"
#include "Game/Roulette/RouletteCardGroupView.h"
#include "Game/Roulette/RouletteControl.h"
#include "Game/Roulette/RouletteGameView.h"
#include "Game/Roulette/RouletteView.h"
#include "Login/Model/LoginModel.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"
#include "kit/Application.h"
#include "kit/KeyPathObserver.h"
#include "kit/ModelMapping.h"

#include <QPointer>

namespace RouletteGameManagerDetail {

// Gives empty text when there is no session or no user. In that case no id text from a payload
// matches it, unless the payload's id is itself empty text.
QString ownMemberId()
{
    LoginModel* session = SessionProvider::session();
    UserInfo* user = session ? session->userInfo() : nullptr;
    return user ? user->member_id() : QString();
}

// A user id of a payload, read as an integer and written back as decimal text.
QString idText(const QVariant& value)
{
    // Ids sent as string or as number give the same decimal text, so they can be compared with the
    // own member id.
    return QString::number(value.typeId() == QMetaType::QString ? kit::ModelMapping::leadingInteger(value.toString())
                                                                : value.toLongLong());
}

} // namespace RouletteGameManagerDetail

using namespace RouletteGameManagerDetail;

void RouletteGameManager::registerGame()
{
    GameFactory::registerGameManager<RouletteGameManager>(kGameId);
}

RouletteGameManager::~RouletteGameManager() = default;

void RouletteGameManager::initWithGameId(qint64 gameId, qint64 anchorId, bool isAnchor)
{
    // Binding needs the base setup first, because the getters read the game id, anchor id and
    // anchor flag it stores.
    GameManager::initWithGameId(gameId, anchorId, isAnchor);
    bindViewAndControl();
}

RouletteControl* RouletteGameManager::rouletteControl()
{
    return static_cast<RouletteControl*>(gameControl());
}

RouletteGameView* RouletteGameManager::rouletteGameView()
{
    return static_cast<RouletteGameView*>(gameView());
}

GameControl* RouletteGameManager::gameControl()
{
    // Created once, with the anchor's id and host flag, and kept until `cleanup`.
    if (!m_gameControl) {
        auto* control = new RouletteControl(gameId());
        control->setAnchorId(anchorId());
        control->setIsHost(isAnchor());
        m_gameControl = control;
    }
    return m_gameControl;
}

GameView* RouletteGameManager::gameView()
{
    if (!m_gameView) {
        // The view fills the screen's width and the game-area height, and sits on the bottom edge
        // of the screen.
        const QSizeF screen = kit::Application::shared().screenSize();
        const qreal height = Tools::getGameAreaHeight(screen.width());
        auto* view = GameView::create<RouletteGameView>(QRectF(0, screen.height() - height, screen.width(), height),
                                                        isAnchor());
        m_gameView = view;
        view->setGameId(gameId());
    }
    return m_gameView;
}

void RouletteGameManager::bindViewAndControl()
{
    GameManager::bindViewAndControl();
    RouletteGameView* view = rouletteGameView();
    RouletteControl* control = rouletteControl();
    // Every closure holds guarded pointers, so a callback that arrives after `cleanup` does
    // nothing.
    QPointer<RouletteGameView> weakView(view);
    QPointer<RouletteControl> weakControl(control);
    QPointer<RouletteGameManager> self(this);

    // The view's `sendAction` sets a tag on this hidden button and fires it. The tag becomes the
    // control's action number.
    view->btnAction()->addTarget(kit::ControlEventTouchUpInside, [weakControl](kit::Button* sender) {
        if (weakControl && sender)
            weakControl->command(sender->tag());
    }, this);
    view->setGameConfig(control->gameConfig());
    view->stakes()->followCountdown(control);

    if (isAnchor()) {
        GameControlBar* bar = view->gameControlBar();
        QPointer<GameAutoStartButton> autoStart(bar->btnAutoStart());
        // The bar flips the check box on each tap (its own target runs first); the control follows it.
        control->setAutoGame(autoStart->isSelected());
        autoStart->addTarget(kit::ControlEventTouchUpInside, [weakControl, autoStart](kit::Button*) {
            if (weakControl && autoStart)
                weakControl->setAutoGame(autoStart->isSelected());
        }, this);
        QPointer<KXMainButton> start(bar->btnStartGame());
        // The start button's enabled state follows the control's `canStartPlayGame`.
        control->canStartPlayGame.observe(this, [start](const bool& can) {
            if (start)
                start->setEnabled(can);
        });
        if (RouletteView* wheel = view->rouletteView()) {
            // The anchor's wheel level goes to `anchorRouletteLvl`, which the spin command sends.
            wheel->level.observe(this, [weakControl](const int& level) {
                if (weakControl)
                    weakControl->anchorRouletteLvl = level;
            });
        }
    } else {
        // A viewer's selected card and coin go into the control, so the bet command's "index#coin"
        // names them.
        view->cardGroupView()->currentSelectedCardIndex.observe(this, [weakControl](const int& index) {
            if (weakControl)
                weakControl->currentBetIndex = index;
        });
        QPointer<GameBetBar> betBar(view->gameBetBar());
        kit::observeKeyPath(view->gameBetBar(), QStringLiteral("currentCoin"), this, [weakControl, betBar](const QVariant&) {
            if (weakControl && betBar)
                weakControl->currentCoin = betBar->currentCoin();
        });
    }

    // Index and level reach the view before the state change that uses them, because the control
    // sets them before `state`.
    control->rouletteIndex.observe(this, [weakView](const int& index) {
        if (weakView)
            weakView->setRouletteIndex(index);
    });
    control->rouletteLvl.observe(this, [weakView](const int& level) {
        if (weakView)
            weakView->setRouletteLvl(level);
    });
    control->betInfos.observe(this, [self](const QVariantList& infos) {
        if (self)
            self->applyOwnBets(infos);
    });
    control->action.observe(this, [self](const int& action) {
        if (self)
            self->applyStake(action);
    });
    // Shows each new timer duration as whole seconds, for example 12.0 as "12".
    kit::observeKeyPath(control, QStringLiteral("timerDuration"), this, [weakView, weakControl](const QVariant&) {
        if (weakView && weakControl)
            weakView->changeTimerWithTime(QString::number(weakControl->timerDuration(), 'f', 0));
    });
    // Registered after the control's own countdown observer, so the timer is already running when
    // this observer runs.
    control->state.observe(this, [weakView, weakControl](const int& state) {
        if (!weakView || !weakControl)
            return;
        weakView->handleGameStatus(state, weakControl->response.get());
        // A phase's countdown started as the phase came (the controller runs it first): its whole time
        // shows at once.
        if (weakControl->gameTimer())
            weakView->changeTimerWithTime(QString::number(weakControl->timerDuration(), 'f', 0));
    });
    control->historys.observe(this, [self](const QVariant& historys) {
        if (self)
            self->showHistory(historys);
    });
}

void RouletteGameManager::applyOwnBets(const QVariantList& betInfos)
{
    // An empty list leaves the cards as they are.
    if (betInfos.isEmpty())
        return;
    const QString me = ownMemberId();
    QStringList own;
    bool found = false;
    for (const QVariant& entry : betInfos) {
        const QVariantMap info = entry.toMap();
        // Only entries whose user is the signed-in member count. If there are several, the last
        // one wins.
        if (idText(info.value(QStringLiteral("user_id"))) != me)
            continue;
        // For example, "2#100,5#50" gives {"2#100", "5#50"}; empty items are dropped.
        own = info.value(QStringLiteral("user_bets")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        found = true;
    }
    // The round total grows by these amounts, which `showOutcome` relies on.
    if (found)
        rouletteGameView()->resumeBetInfo(own);
}

void RouletteGameManager::applyStake(int action)
{
    const QVariantMap response = rouletteControl()->response.get();
    RouletteCardGroupView* cards = rouletteGameView()->cardGroupView();
    // The anchor's cards show every user's stakes, taken from the `user_bets` of the payload in
    // `response`.
    if (isAnchor()) {
        if (action != RouletteControl::ActionBet && action != RouletteControl::ActionClearBet)
            return;
        const QString bets = response.value(QStringLiteral("user_bets")).toString();
        // For example, "3#200" gives card 3 and amount 200. A clear bet makes it -200. An index
        // outside 1 to `kCardCount` is ignored.
        const qint64 index = GameBetBar::integerValue(bets.section(QLatin1Char('#'), 0, 0));
        qint64 amount = GameBetBar::integerValue(bets.section(QLatin1Char('#'), -1));
        if (action == RouletteControl::ActionClearBet)
            amount = -amount;
        if (index >= 1 && index <= RouletteCardGroupView::kCardCount)
            cards->betIndex(int(index), amount);
        return;
    }
    // A viewer's cards show his own stakes only: another user's "clearbet" leaves them alone.
    if (action == RouletteControl::ActionClearBet && idText(response.value(QStringLiteral("user_id"))) == ownMemberId())
        cards->reset();
}

void RouletteGameManager::showHistory(const QVariant& historys)
{
    if (historys.isNull() || !historys.isValid())
        return;
    // Groups the flat list into rows of three. For example, 7 entries give rows of 3, 3 and 1.
    const QVariantList entries = historys.toList();
    QVariantList rows;
    for (int i = 0; i < entries.size(); i += 3)
        rows.append(QVariant(entries.mid(i, 3)));
    rouletteGameView()->showGameHistoryViewWithData(rows);
}

void RouletteGameManager::cleanup()
{
    // The view is taken off screen before it is deleted. Nulling the pointers makes the getters
    // build fresh objects next time.
    GameManager::cleanup();
    if (m_gameControl) {
        m_gameControl->deleteLater();
        m_gameControl = nullptr;
    }
    if (m_gameView) {
        m_gameView->removeFromSuperview();
        m_gameView->deleteLater();
        m_gameView = nullptr;
    }
}
