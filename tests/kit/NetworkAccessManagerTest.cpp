#include "common/StaticHttpServer.h"
#include "common/TestSupport.h"
#include "kit/NetworkAccessManager.h"

#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <memory>
#include <gtest/gtest.h>

namespace NetworkAccessManagerTestCases {

// The running threads of this process that carry the name Qt gives a manager's HTTP thread.
int managerThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("QNetworkAccess"))
            ++count;
    }
    return count;
}

bool fetch(QNetworkAccessManager& manager, const QUrl& url)
{
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
    return testsupport::waitUntil([&] { return reply->isFinished(); }) && reply->error() == QNetworkReply::NoError;
}

// A manager's HTTP thread outlives its request. The managers the application keeps for the whole process
// would keep theirs running into the application object's destruction, whose first step ends them all:
// the kit's own and any other named to it, a manager already gone left out.
TEST(NetworkAccessManagerTest, TheThreadsOfTheNamedManagersEndWhenTheApplicationGoes)
{
    // The kit's managers of earlier tests (the picture cache's) may still hold threads, which the ending below
    // would end too: the test starts once none runs.
    kit::NetworkAccessManager::endThreads();
    ASSERT_TRUE(testsupport::waitUntil([] { return managerThreads() == 0; })) << managerThreads() << " running";
    testsupport::StaticHttpServer server;
    server.bodies.insert(QStringLiteral("/a"), {"text/plain", "a"});
    kit::NetworkAccessManager own;
    QNetworkAccessManager named;
    kit::NetworkAccessManager::endThreadBeforeExit(&named);
    {
        QNetworkAccessManager gone;
        kit::NetworkAccessManager::endThreadBeforeExit(&gone);
    }
    const int before = managerThreads();
    ASSERT_TRUE(fetch(own, server.url(QStringLiteral("/a"))));
    ASSERT_TRUE(fetch(named, server.url(QStringLiteral("/a"))));
    ASSERT_EQ(managerThreads(), before + 2);

    kit::NetworkAccessManager::endThreads();
    EXPECT_TRUE(testsupport::waitUntil([&] { return managerThreads() == before; }));
    // A request after that starts a thread again.
    EXPECT_TRUE(fetch(own, server.url(QStringLiteral("/a"))));
}

} // namespace NetworkAccessManagerTestCases
