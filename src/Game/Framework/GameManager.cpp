/*
 * Gives every game manager its shared behaviour. Initialisation stores the ids, then
 * updateMyCoin() asks the virtual gameView() (so a subclass builds its view there) and setup()
 * subscribes to the session balance, which keeps the bet bar in step with the user's coins.
 * playGame() passes the server reply to the controller inside a resuming window. setupStartGame()
 * wires the anchor's start button to the controller and turns the button back on when a start is
 * refused. Destruction detaches the view and frees it on the event loop, but deletes the
 * controller at once.
 */
#include "Game/Framework/GameManager.h"

#include "App/KXMainButton.h"
#include "Login/Model/LoginModel.h"
#include "App/Model/ZVLiveItem.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameControl.h"
#include "Game/Framework/GameControlBar.h"
#include "Game/Framework/GameView.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"
#include "kit/Label.h"
#include "kit/ModelMapping.h"

GameManager::GameManager(QObject* parent) : QObject(parent) {}

ZVLiveItem* GameManager::anchorInfo() const
{
    return m_anchorInfo;
}

GameManager::~GameManager()
{
    if (m_gameView) {
        m_gameView->removeFromSuperview();
        m_gameView->deleteLater();
    }
    // Deleting the controller's raw pointer does nothing when the QPointer is already null.
    delete m_gameControl.data();
}

void GameManager::initWithGameId(qint64 gameId, qint64 anchorId, bool isAnchor)
{
    m_gameId = gameId;
    m_anchorId = anchorId;
    m_isAnchor = isAnchor;
    updateMyCoin();
    setup();
}

void GameManager::initWithGameId(qint64 gameId, ZVLiveItem* anchorInfo, bool isAnchor)
{
    // With no item, or an item without a member record, the anchor id stays 0.
    qint64 anchorId = 0;
    if (anchorInfo && anchorInfo->live_member_info)
        anchorId = kit::ModelMapping::leadingInteger(anchorInfo->live_member_info->member_id());
    initWithGameId(gameId, anchorId, isAnchor);
    // The item is stored only after the three-value initialiser returns, so anything that reads
    // anchorInfo() during updateMyCoin() or setup() still sees nullptr.
    m_anchorInfo = anchorInfo;
}

GameView* GameManager::gameView()
{
    return m_gameView;
}

GameControl* GameManager::gameControl()
{
    return m_gameControl;
}

void GameManager::playGame(const QVariantMap& reply)
{
    // Held as a QPointer and checked again after handlePlayGame, so if the controller is destroyed
    // while it handles the reply, the resuming flag is not cleared on a dead object.
    QPointer<GameControl> control = gameControl();
    if (!control)
        return;
    control->setResuming(true);
    control->handlePlayGame(reply);
    if (control)
        control->setResuming(false);
}

void GameManager::setTipHistory(GameTipHistory* history)
{
    GameView* view = gameView();
    if (!view)
        return;
    QPointer<GameManager> self(this);
    // The closure keeps only a weak handle, so the view's tip history reads 0 seconds once the
    // manager is gone instead of calling into a freed object.
    view->setTipHistory(history, [self] { return self ? self->phaseSecondsLeft() : 0; });
}

qint64 GameManager::phaseSecondsLeft()
{
    GameControl* control = gameControl();
    return control ? qint64(control->timerDuration()) : 0;
}

void GameManager::cleanup()
{
    if (GameView* view = gameView())
        view->cleanup();
    if (GameControl* control = gameControl())
        control->cleanup();
}

void GameManager::bindViewAndControl() {}

void GameManager::updateMyCoin()
{
    LoginModel* session = SessionProvider::session();
    UserInfo* user = session ? session->userInfo() : nullptr;
    // Without a session or user record the balance is 0, so the bet bar shows no coins and allows
    // no chips.
    const qint64 balance = user ? kit::ModelMapping::leadingInteger(user->member_gold()) : 0;
    GameView* view = gameView();
    if (!view)
        return;
    GameBetBar* bar = view->gameBetBar();
    if (!bar)
        return;
    bar->setMaxBetCount(balance);
    if (kit::Label* label = bar->myCoinLabel())
        label->setText(Tools::formattedCoinString(balance));
}

void GameManager::setup()
{
    // Without a session nothing is observed: the balance shown during initialisation is never
    // refreshed.
    if (!SessionProvider::session())
        return;
    // The session's one balance, whichever record holds it.
    QPointer<GameManager> self(this);
    // The observation is tied to this manager's lifetime, and the self check also guards a call
    // that arrives during teardown.
    SessionProvider::balance().observe(this, [self](qint64) {
        if (self)
            self->updateMyCoin();
    });
}

void GameManager::enableStartGameButton(bool enabled)
{
    // Viewers have no start button to drive, so both start-button methods return at once for them.
    if (!m_isAnchor)
        return;
    GameView* view = gameView();
    GameControlBar* bar = view ? view->gameControlBar() : nullptr;
    if (bar && bar->btnStartGame())
        bar->btnStartGame()->setEnabled(enabled);
}

void GameManager::setupStartGame()
{
    if (!m_isAnchor)
        return;
    GameView* view = gameView();
    GameControlBar* bar = view ? view->gameControlBar() : nullptr;
    if (!bar || !bar->btnStartGame())
        return;
    QPointer<GameManager> self(this);
    bar->btnStartGame()->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (!self)
            return;
        if (GameControl* control = self->gameControl())
            control->startGame();
        // The button stays disabled after a touch until the controller reports a refused start
        // through StartGameFail.
        self->enableStartGameButton(false);
    }, this);
    if (GameControl* control = gameControl()) {
        // This assignment replaces any StartGameFail handler set earlier on the controller.
        control->StartGameFail = [self] {
            if (self)
                self->enableStartGameButton(true);
        };
    }
}
