#pragma once
#include "App/AppDelegate.h"
#include "Live/RoomScene.h"
#include "common/LiveWorldFixture.h"
#include "devserver/game/Round.h"

#include <QHash>
#include <QList>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

class GameListCellItem;
class GameListViewController;
class GameView;
class MessageBanner;
namespace kit {
class Label;
class TableViewCell;
class View;
class Window;
} // namespace kit

namespace playthrough {

// What the user met in one round.
struct RoundLog {
    int stakes = 0;      // stake taps
    int sent = 0;        // of them, reached the server
    int refused = 0;     // of them, answered by a banner
    QStringList lost;    // taps that did neither: what was tapped
    int resultViews = 0; // result pop-ups seen in full
    QStringList covered; // result pop-ups seen under the game's own views: what lay over them
};

// The application as a user meets it, against the live world of ./run.sh: the devserver with its demo
// anchors, bots and streams on node-media-server, every clock running in real time (the devserver's phases
// shortened by its switch unless PLAYTHROUGH_CONFIGURED_PHASES is set). The application launches with the
// devserver's settings file as APP_CONFIG, shows its window offscreen, and is driven by taps on the views a
// user taps, delivered through the window's desktop view. Waits are on conditions, with time-outs generous
// enough for a loaded machine; while waiting, every result pop-up on screen is checked to lie on top of the
// game's own views.
class PlaythroughFixture : public ::testing::Test {
protected:
    static inline const QString kViewerPhone = QStringLiteral("13900000000");
    // Demo anchor of game 1001 + i: user 10001 + i, phone 1380000000(1 + i).
    static QString demoAnchorOf(int gameId) { return QString::number(10001 + (gameId - 1001)); }
    static QString demoAnchorPhoneOf(int gameId) { return QStringLiteral("1380000000%1").arg(gameId - 1000); }
    // The longest wait for a phase of a round (a whole round at the configured lengths, on a loaded machine).
    static constexpr int kPhaseWaitMs = 120000;

    void SetUp() override;
    void TearDown() override;

    // Launches the application as its program does (the launch steps of its delegate) and shows its window.
    void launch();
    // Launches the application and logs in with the phone and the devserver's SMS code, typed and tapped.
    void launchAndLogIn(const QString& phone);
    // The application killed: its screens, its links, what its payment applications were sending and what it
    // waited for in memory are gone; what it kept in files stays.
    void kill();
    // A viewer taps the demo anchor's picture in the game's lobby row and waits for the room's game.
    GameView* enterDemoRoom(int gameId);
    // The viewer waits in the lobby until the demo anchor's round is where `when` says, then enters his room;
    // the phase the "playgame" reply found is noted (arrivalStatus()).
    GameView* enterDemoRoomWhen(int gameId, const std::function<bool(const devserver::Round&)>& when);
    // The round's phase and window when the last "playgame" reply reached the application.
    int arrivalStatus() const { return m_arrivalStatus; }
    // The viewer leaves the room by its menu's exit and waits for the lobby.
    void leaveRoom();
    // An anchor taps the game row's button that opens his own room and waits for his game.
    GameView* goLive(int gameId);
    // The home tab's lobby (none before the tab bar shows).
    GameListViewController* lobby() const;

    // A tap, or a press and a release, at the view's centre through the window's desktop view.
    void tap(kit::View* view);
    // A tap at a point of the window (in window points) through its desktop view.
    void tapAt(const QPointF& point);
    void press(kit::View* view);
    void release(kit::View* view);
    // Whether a tap on the view reaches it (it is on screen and nothing takes the tap first).
    bool tappable(kit::View* view) const;
    // Runs the event loop in real time until pred holds or timeoutMs pass; checks the result pop-ups on
    // the way.
    bool waitFor(const std::function<bool()>& pred, int timeoutMs = 10000);
    // Lets real time pass (a finger held down); the result pop-ups are checked on the way.
    void hold(int ms);

    // The server's round of the room (none before the room opens).
    const devserver::Round* serverRound() const;
    // The user's requests of a command that the game server logged.
    int requestsSent(const QString& command) const;
    // The game messages of a command that reached the application.
    int received(const QString& command) const { return m_received.value(command); }
    // Waits until the server's round has bet window `window` open and the application has heard a
    // "startbet" it had not heard at the last call, or its "playgame" reply came while that window was open
    // (the viewer arrived in it) and no earlier call took the window.
    bool waitForBettingOpen(int window, int timeoutMs = kPhaseWaitMs);
    // Waits until the application received the n-th message of a command.
    bool waitForReceived(const QString& command, int n, int timeoutMs = kPhaseWaitMs);
    // The user's balance in his record over HTTP.
    qint64 serverBalance() const;
    // Waits until the label shows the server's balance as the application writes coin amounts.
    ::testing::AssertionResult balanceShownMatchesServer(const kit::Label* label, int timeoutMs = 15000);

    // A stake tap on `target`; waits until the stake reached the server or a banner said why not.
    void tapStake(kit::View* target, const QString& what);
    // Seconds the server's round has left in its phase.
    int secondsLeft() const;
    // Whether a betting window is open on the server with room for a tap and its answer.
    bool betWindowHasTime() const;

    // The checks after a round: every stake reached the server or was refused on screen, and (with
    // resultsOnTop) no result pop-up lay under the game's views.
    static void expectRoundClean(const RoundLog& log, int round);

    QString userId() const;
    QString anchorId() const { return m_anchorId; }
    kit::Window* window() const;
    RoomScene* room() const { return m_room; }
    GameView* gameView() const;
    devserver::DevServer& server() { return m_world.server(); }
    const RoundLog& currentLog() const { return m_log; }
    RoundLog takeLog();

private:
    // The lobby's row of the game once `ready` accepts its item, scrolled into view.
    kit::TableViewCell* lobbyRow(int gameId, const std::function<bool(const GameListCellItem*)>& ready);
    // Taps the button that opens the room of `anchor` and waits for its game.
    GameView* openRoom(kit::View* button, const QString& anchor);
    void watchResultViews();
    // The view that takes a tap at the target's centre.
    QString hitViewAt(kit::View* target) const;
    QString coveringView(kit::View* result) const;
    void noteBanner();

    testsupport::LiveWorldFixture m_world;
    QTemporaryDir m_dir;
    QByteArray m_oldAppConfig;
    bool m_hadAppConfig = false;
    QList<std::pair<QString, QVariant>> m_oldDefaults;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<QObject> m_observers;
    QPointer<RoomScene> m_room;
    QString m_anchorId;
    QHash<QString, int> m_received;
    // The last commands the application received, with the time since the test began (for a failure's report).
    QStringList m_trail;
    QElapsedTimer m_since;
    qint64 m_lastStartbetMs = 0;
    // The round, phase and window of the server when the last "playgame" reply came.
    int m_arrivalRound = -1;
    int m_arrivalStatus = -1;
    int m_arrivalWindow = 0;
    // The round whose window a viewer who arrived in it has staked in already.
    int m_windowTakenRound = -1;
    // How long after its "startbet" a bet window still counts as just opened.
    static constexpr qint64 kFreshWindowMs = 2500;
    int m_startbetsSeen = 0;
    QPointer<MessageBanner> m_lastBanner;
    int m_banners = 0;
    RoundLog m_log;
    // The result pop-up being watched, and since when it has been shown in full.
    QPointer<kit::View> m_resultView;
    qint64 m_resultShownSince = -1;
    bool m_resultCounted = false;
};

} // namespace playthrough
