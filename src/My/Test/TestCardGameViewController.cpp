/*
 * Shared setup for the card-game test menus. setupGame titles the screen, adds one section,
 * registers a game response handler on the shared service client, and creates a GameFactory for
 * the game id and anchor. The factory's PlayGameCompletion swaps the shown GameView for the new
 * one. Login rows set the factory's role before logging in through TestGameFixtures. A failed
 * login's text becomes the screen title.
 */
#include "My/Test/TestCardGameViewController.h"

#include "Game/Framework/GameFactory.h"
#include "Game/Framework/GameView.h"
#include "My/Test/TestGameFixtures.h"
#include "Service/GameServiceResponseHandler.h"
#include "Service/ServiceClient.h"

TestCardGameViewController::TestCardGameViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestCardGameViewController::setupGame(const QString& title, quint64 gameId, const QString& anchor)
{
    setTopItemTitle(title);
    addSection();
    // A new handler is registered on every setupGame call.
    ServiceClient::sharedInstance()->registerResponseHandler(new GameServiceResponseHandler());
    m_gameFactory = new GameFactory(this);
    m_gameFactory->setGameId(gameId);
    // The anchor key is read from the settings as a number; an account with no id gives 0.
    m_gameFactory->setAnchorId(quint64(TestGameFixtures::accountNumber(anchor)));
    QPointer<TestCardGameViewController> self(this);
    m_gameFactory->PlayGameCompletion = [self](quint64, GameView* gameView) {
        if (!self)
            return;
        // The previous game view is taken off the screen before the new one replaces it, so only
        // one is shown.
        if (self->m_gameView)
            self->m_gameView->removeFromSuperview();
        self->m_gameView = gameView;
        self->placeGameView(gameView);
    };
}

void TestCardGameViewController::placeGameView(GameView* gameView)
{
    if (!gameView)
        return;
    gameView->setCenter(QPointF(view()->bounds().width() / 2, 200));
    view()->addSubview(gameView);
}

void TestCardGameViewController::addLoginRow(const QString& title, bool isAnchor, const QString& account)
{
    addRow<TestCardGameViewController>(title, [isAnchor, account](TestCardGameViewController* menu) {
        // The factory is null until setupGame runs; the login still proceeds then, without setting
        // a role.
        if (menu->m_gameFactory)
            menu->m_gameFactory->setIsAnchor(isAnchor);
        menu->loginAs(account);
    });
}

void TestCardGameViewController::loginAs(const QString& account, std::function<void()> onSuccess)
{
    QPointer<TestCardGameViewController> self(this);
    TestGameFixtures::login(ServiceClient::sharedInstance(), account,
                            [self, onSuccess](const QString& error, const QString&) {
                                if (!self)
                                    return;
                                // Only a null error counts as success. An empty but non-null text
                                // still replaces the title and skips onSuccess.
                                if (!error.isNull())
                                    self->setTitle(error);
                                else if (onSuccess)
                                    onSuccess();
                            });
}
