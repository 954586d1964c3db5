#pragma once
#include "Game/Framework/DataCenterConfig.h"
#include "Game/Framework/GameControl.h"
#include "Game/Framework/GameManager.h"
#include "Service/ServiceFixture.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

namespace gametest {

// A controller that remembers the replies it resumed from and whether it was cleaned up.
class ProbeControl : public GameControl {
    Q_OBJECT
public:
    explicit ProbeControl(qint64 gameId) : GameControl(gameId) {}
    ~ProbeControl() override
    {
        ++released;
        if (cleanups > 0)
            ++releasedAfterCleanup;
    }
    // Controllers released so far, and how many of them had been cleaned up first.
    static inline int released = 0;
    static inline int releasedAfterCleanup = 0;
    QList<QVariantMap> resumedFrom;
    int cleanups = 0;
    void handlePlayGame(const QVariantMap& reply) override { resumedFrom.append(reply); }
    void cleanup() override
    {
        ++cleanups;
        GameControl::cleanup();
    }
};

// The smallest game: the base game view for the role and a ProbeControl, both built on first use.
class ProbeGameManager : public GameManager {
    Q_OBJECT
public:
    using GameManager::GameManager;
    GameView* gameView() override;
    GameControl* gameControl() override;
    ProbeControl* probe() { return static_cast<ProbeControl*>(gameControl()); }
};

// The devserver fixture with a probe game registered under 1002 and 1003 (the other ids have no game yet)
// and the shared link's session as the anchor or as a viewer.
class GameFrameworkFixture : public servicetest::ServiceFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The session's user becomes the anchor (id and member type) before the shared link logs in.
    void becomeAnchor();
    // The anchor on a link of its own, live in the fixture's game.
    std::unique_ptr<ServiceClient> anchorGoesLive();
    // Waits until the server has logged this many requests of the command.
    void waitForRequests(const QString& command, int count);
    // The last banner's title, or an empty text.
    QString bannerTitle() const { return m_views.bannerTitle(); }
    // Makes `config` (a configuration's JSON) the session's and the data centre's (the bet bar reads the data
    // centre's); the tear-down gives the data centre its previous one back.
    void installConfig(const QJsonObject& config);

private:
    DataCenterConfig m_config;
};

} // namespace gametest
