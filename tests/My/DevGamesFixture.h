#pragma once
#include "MyTabFixture.h"
#include "devserver/game/GameServer.h"

#include <QString>
#include <memory>

class ServiceClient;
namespace kit {
class ViewController;
}

namespace devgamestest {

// The game test screens against a devserver game side of their own: the developer settings name it as the
// test game server, with five test accounts, each with its own token (one token is wrong where a test asks
// for a refused login). The session is a signed-in viewer of the HTTP world.
class DevGamesFixture : public mytabtest::MyTabFixture {
protected:
    static inline const QString kAnchor = QStringLiteral("30001");
    static inline const QString kViewer = QStringLiteral("30002");
    static inline const QString kAnchorC = QStringLiteral("30003");
    static inline const QString kAnchorD = QStringLiteral("30004");
    static inline const QString kAnchorE = QStringLiteral("30005");

    void SetUp() override;
    void TearDown() override;

    // Names the developer accounts; a key listed in wrongTokens gets a token the server refuses.
    void writeAccounts(const QStringList& wrongTokens = {});
    // The account on a link of its own, live in the game.
    std::unique_ptr<ServiceClient> goLive(const QString& userId, int gameId);
    // Waits until the server has logged this many requests of the command.
    bool waitForRequests(const QString& command, int count);
    // The screen inside a navigation controller as the window's root, loaded and settled.
    kit::ViewController* open(kit::ViewController* screen);

    devserver::GameServer m_game;
};

} // namespace devgamestest
