#pragma once
#include "My/Test/TestMenuViewController.h"

#include "Game/Framework/GameFactory.h"
#include "Game/Framework/GameView.h"

#include <QPointer>

class GameFactory;
class GameView;

// Base of the card games' logic screens: game replies become notifications for the game's controllers, and a
// game factory of the screen's game and anchor starts the game as a room does whenever a login finishes; the
// view it hands over replaces the previous one, centred at (width / 2, 200).
class TestCardGameViewController : public TestMenuViewController {
    Q_OBJECT
public:
    GameFactory* gameFactory() const { return m_gameFactory; }
    GameView* gameView() const { return m_gameView; }

protected:
    explicit TestCardGameViewController(QObject* parent = nullptr);

    // The title, the table with its one section, the response handler and the factory (anchor: a test
    // account's key).
    void setupGame(const QString& title, quint64 gameId, const QString& anchor);
    // A row that sets the factory's role and logs the shared link in as the account.
    void addLoginRow(const QString& title, bool isAnchor, const QString& account);
    // Logs the shared link in as the account; a failure's text becomes the title, success runs onSuccess.
    void loginAs(const QString& account, std::function<void()> onSuccess = {});
    // Puts a game view on the screen, centred at (width / 2, 200).
    void placeGameView(GameView* view);

private:
    QPointer<GameFactory> m_gameFactory;
    QPointer<GameView> m_gameView;
};
