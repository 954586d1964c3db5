#include "DevServer.h"
#include "WorldGameAdapter.h"
#include "game/GameServer.h"
#include "http/HttpServer.h"
#include "http/World.h"
#include <QJsonObject>

namespace devserver {

DevServer::DevServer(QObject* parent) : QObject(parent)
{
    m_world = new World(this);
    m_adapter = std::make_unique<WorldGameAdapter>(m_world);
    m_http = new HttpServer(m_world, this);
    m_game = new GameServer(m_adapter.get(), this);
}

DevServer::~DevServer()
{
    stop();
    // The game server calls into the adapter until it is gone.
    delete m_game;
    m_game = nullptr;
}

bool DevServer::start(const Options& options)
{
    if (!m_game->start(options.gamePort))
        return false;
    m_world->endpoints().sfsHost = QStringLiteral("127.0.0.1");
    m_world->endpoints().sfsPort = m_game->port();
    if (!options.rtmpBase.isEmpty())
        m_world->endpoints().rtmpBase = options.rtmpBase;
    if (!m_http->start(options.httpPort)) {
        m_game->stop();
        return false;
    }
    if (m_world->endpoints().resUrl.isEmpty())
        m_world->endpoints().resUrl = QStringLiteral("http://127.0.0.1:%1/res/").arg(m_http->port());
    return true;
}

void DevServer::stop()
{
    if (m_http)
        m_http->stop();
    if (m_game)
        m_game->stop();
}

QJsonObject DevServer::appConfig() const
{
    const QString host = QStringLiteral("127.0.0.1:%1").arg(m_http->port());
    return QJsonObject{
        {QStringLiteral("http"), QJsonObject{{QStringLiteral("productionHost"), host},
                                             {QStringLiteral("testHost"), host}}},
    };
}

} // namespace devserver
