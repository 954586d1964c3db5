#pragma once
#include "Game/FlopCard/FlopCardDealer.h"
#include "Game/FlopCard/FlopCardPlayer.h"
#include "Service/ServiceFixture.h"
#include "common/TestSupport.h"
#include "kit/Clock.h"
#include "sfs/Client.h"
#include "devserver/game/RoundEngine.h"

#include <QStringList>
#include <memory>

class FlopCardDealerGameView;
class FlopCardGameView;
class FlopCardPlayerGameView;
class FlopCardView;

namespace flopcardtest {

// The devserver's game side with flop-card rounds on a clock the test steps (whole seconds), the game
// configured on both sides (pre 3 s, bet 5 s, post 5 s, interval 2 s, chips 100 and 1000, a round cap of
// 1000), and a room screen in the key window for the view under test.
class FlopCardFixture : public servicetest::ServiceFixture {
protected:
    static constexpr int kFlopGame = 1001;
    static constexpr int kCap = 1000;
    static constexpr int kInterval = 2;

    void SetUp() override;
    void TearDown() override;

    // The client's configuration of the game (no entry at all when `configured` is false).
    void installClientConfig(bool configured = true, int autoPlayGame = 0);
    // The shared link logged in as the anchor, live in the flop-card game.
    ServiceClient* anchorGoesLive();
    // The anchor on a link of its own, live in the flop-card game, and the viewer's shared link logged in.
    ServiceClient* viewerWithAnchor();

    FlopCardDealerGameView* makeDealerView();
    FlopCardPlayerGameView* makePlayerView();

    // Steps the rounds' clock, then lets the replies and the views' animations settle.
    void advanceRounds(int seconds);
    void settle(qint64 ms = 5000);
    // Taps the centre of a view through the window.
    void tapOn(kit::View* view);
    // Waits until the server has logged this many requests of the command; their parameters (fewer when the
    // wait failed).
    QList<sfs::Object> waitForRequests(const QString& command, int count);
    // The same wait; the parameters of the count-th request (empty when it never came).
    sfs::Object waitForRequest(const QString& command, int count);
    QString bannerTitle() const { return m_views.bannerTitle(); }
    // The effects played since the last call (resource base names).
    QStringList takeSounds();

    std::unique_ptr<devserver::RoundEngine> m_rounds;
    std::unique_ptr<ServiceClient> m_anchorLink;
    kit::View* m_room = nullptr;

private:
    QStringList m_sounds;
    std::unique_ptr<QObject> m_soundWatch;
    QByteArray m_disableSound;
};

} // namespace flopcardtest
