#pragma once
#include "Http/ApiCall.h"
#include "devserver/DevServer.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/World.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace devservertest {

// The devserver with its seeded world on free ports, its rounds on a clock the test steps; called over HTTP
// as the application calls it.
class WorldServerTest : public ::testing::Test {
protected:
    static inline const QString kAnchor = QStringLiteral("10001"); // a demo anchor of game 1001
    static inline const QString kViewer = QStringLiteral("10006");

    void SetUp() override
    {
        devserver::DevServer::Options options;
        options.rounds.secondMs = 0;
        ASSERT_TRUE(server.start(options));
    }
    devserver::World* world() { return server.world(); }
    QJsonObject api(const QString& method, const QVariantMap& params, bool post = true)
    {
        return httptest::callApi(server.http()->apiBaseUrl(), method, params, post).json();
    }
    QString token(const QString& user) { return world()->openSession(user); }

    devserver::DevServer server;
};

} // namespace devservertest
