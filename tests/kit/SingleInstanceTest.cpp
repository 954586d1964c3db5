// The single-instance socket: it lives in a folder of the user's alone, a folder of anybody else is never
// used, and a sender that stops half-way is dropped.
#include "common/TestSupport.h"

#include "kit/Clock.h"
#include "kit/SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SingleInstanceTestCases {

using kit::SingleInstance;

constexpr uid_t kOtherUser = 65534;

// XDG_RUNTIME_DIR and TMPDIR point into a temporary folder of the test; both and the clock come back after.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_runtime = qgetenv("XDG_RUNTIME_DIR");
        m_hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        m_tmp = qgetenv("TMPDIR");
        m_hadTmp = qEnvironmentVariableIsSet("TMPDIR");
        m_manual = kit::Clock::shared().isManual();
        kit::Clock::shared().setManual(true);
        ASSERT_TRUE(root.isValid());
        runtime = root.filePath(QStringLiteral("run"));
        tmp = root.filePath(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkdir(tmp));
        qputenv("TMPDIR", QFile::encodeName(tmp));
        freshRuntime();
    }
    // A private runtime folder of the test's, named by XDG_RUNTIME_DIR.
    void freshRuntime()
    {
        ::chown(QFile::encodeName(runtime).constData(), ::getuid(), ::getgid());
        QDir(runtime).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(runtime));
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    void TearDown() override
    {
        kit::Clock::shared().runUntilIdle();
        kit::Clock::shared().setManual(m_manual);
        restore("XDG_RUNTIME_DIR", m_hadRuntime, m_runtime);
        restore("TMPDIR", m_hadTmp, m_tmp);
    }
    static void restore(const char* name, bool had, const QByteArray& value)
    {
        if (had)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    QString fallback() const { return tmp + u'/' + SingleInstance::kFallbackFolderPrefix + QString::number(::getuid()); }
    // Sends from another thread while this one serves the listener.
    static bool sendWhileServing(const QString& key, const QStringList& messages)
    {
        std::future<bool> sent = std::async(std::launch::async, [key, messages] {
            return SingleInstance(key).send(messages);
        });
        testsupport::waitUntil([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                               3 * SingleInstance::kTimeoutMs);
        return sent.get();
    }

    QTemporaryDir root;
    QString runtime;
    QString tmp;

private:
    QByteArray m_runtime;
    QByteArray m_tmp;
    bool m_hadRuntime = false;
    bool m_hadTmp = false;
    bool m_manual = false;
};

// The socket sits in the runtime folder; a second instance finds the first and hands it its messages.
TEST_F(SingleInstanceTest, SecondInstanceHandsItsMessagesThroughTheRuntimeFolder)
{
    SingleInstance first(QStringLiteral("app-1"));
    ASSERT_TRUE(first.listen()) << first.errorString().toStdString();
    EXPECT_EQ(first.socketPath(), runtime + QStringLiteral("/app-1"));
    QSignalSpy received(&first, &SingleInstance::messagesReceived);

    SingleInstance second(QStringLiteral("app-1"));
    EXPECT_FALSE(second.listen());
    EXPECT_TRUE(second.anotherInstanceRuns());
    ASSERT_TRUE(sendWhileServing(QStringLiteral("app-1"), {QStringLiteral("url:a"), QStringLiteral("push:{}")}));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().first().toStringList(), QStringList({"url:a", "push:{}"}));
}

// A runtime folder that is not the user's alone is passed over for the fallback folder in the temporary
// folder, which is made 0700; a fallback of ours left open is closed first.
TEST_F(SingleInstanceTest, RuntimeFolderNotTheUsersAloneFallsBackToAPrivateFolder)
{
    const QString other = root.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkdir(other));
    ::chmod(QFile::encodeName(other).constData(), 0700);
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const QList<Case> cases{
        {"unset", [] { qunsetenv("XDG_RUNTIME_DIR"); }},
        {"open to others", [&] { ::chmod(QFile::encodeName(runtime).constData(), 0755); }},
        {"a link to a private folder",
         [&] {
             const QString link = root.filePath(QStringLiteral("link"));
             QFile::remove(link);
             QFile::link(other, link);
             qputenv("XDG_RUNTIME_DIR", QFile::encodeName(link));
         }},
        {"another user's", [&] {
             // As root the test's folder is given away; as anybody else the root folder is another user's.
             if (::getuid() == 0)
                 ASSERT_EQ(::chown(QFile::encodeName(runtime).constData(), kOtherUser, kOtherUser), 0);
             else
                 qputenv("XDG_RUNTIME_DIR", "/");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshRuntime();
        c.arrange();
        QDir(fallback()).removeRecursively();
        SingleInstance first(QStringLiteral("app"));
        ASSERT_TRUE(first.listen()) << first.errorString().toStdString();
        EXPECT_EQ(first.socketPath(), fallback() + QStringLiteral("/app"));
        EXPECT_EQ(QFileInfo(fallback()).permissions() & 0x0077, 0);
        EXPECT_TRUE(SingleInstance::isPrivateFolder(fallback()));
    }

    qunsetenv("XDG_RUNTIME_DIR");
    QDir(fallback()).removeRecursively();
    ASSERT_TRUE(QDir().mkdir(fallback()));
    ::chmod(QFile::encodeName(fallback()).constData(), 0777);
    EXPECT_EQ(SingleInstance::runtimeFolder(), fallback());
    EXPECT_TRUE(SingleInstance::isPrivateFolder(fallback()));
}

// When the fallback folder is not the user's own (a file, a link, another user's folder), nothing listens
// and nothing is sent; the instance says why and does not take itself for a second one.
TEST_F(SingleInstanceTest, NoFolderOfTheUsersOwnMeansNoSocket)
{
    qunsetenv("XDG_RUNTIME_DIR");
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    ::chmod(QFile::encodeName(elsewhere).constData(), 0700);
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    QList<Case> cases{
        {"a file", [&] { testsupport::writeFile(fallback(), "x"); }},
        {"a link to a folder", [&] { QFile::link(elsewhere, fallback()); }},
    };
    if (::getuid() == 0)
        cases.append({"another user's folder", [&] {
                          ASSERT_TRUE(QDir().mkdir(fallback()));
                          ::chmod(QFile::encodeName(fallback()).constData(), 0777);
                          ASSERT_EQ(::chown(QFile::encodeName(fallback()).constData(), kOtherUser, kOtherUser), 0);
                      }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(fallback());
        QDir(fallback()).removeRecursively();
        c.arrange();
        SingleInstance instance(QStringLiteral("app"));
        EXPECT_TRUE(instance.socketPath().isEmpty());
        EXPECT_FALSE(instance.listen());
        EXPECT_FALSE(instance.anotherInstanceRuns());
        EXPECT_FALSE(instance.errorString().isEmpty());
        EXPECT_FALSE(instance.send({QStringLiteral("url:a")}));
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
    }
}

// A file in place of the socket (a socket left behind, or anything else) is taken over; a file in place of
// the socket is never sent to.
TEST_F(SingleInstanceTest, AFileInPlaceOfTheSocketIsTakenOverAndNeverSentTo)
{
    const QString path = runtime + QStringLiteral("/app");
    ASSERT_TRUE(testsupport::writeFile(path, "not a socket"));
    EXPECT_FALSE(SingleInstance(QStringLiteral("app")).send({QStringLiteral("url:a")}));
    SingleInstance first(QStringLiteral("app"));
    ASSERT_TRUE(first.listen()) << first.errorString().toStdString();
    EXPECT_TRUE(QFileInfo(path).exists());
    EXPECT_FALSE(QFileInfo(path).isFile());
}

// A sender that stops half-way through its message is dropped after the time-out; the listener then serves
// the next one.
TEST_F(SingleInstanceTest, HalfSentMessageTimesOut)
{
    SingleInstance first(QStringLiteral("app"));
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &SingleInstance::messagesReceived);

    QLocalSocket stalled;
    stalled.connectToServer(first.socketPath());
    ASSERT_TRUE(stalled.waitForConnected(10000));
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    out << quint32(100);
    stalled.write(frame + QByteArray(10, 'x'));
    ASSERT_TRUE(stalled.waitForBytesWritten(10000));
    // The listener has taken the connection: its time-out is running.
    const int pending = kit::Clock::shared().pendingCount();
    ASSERT_TRUE(testsupport::waitUntil([&] { return kit::Clock::shared().pendingCount() > pending; }));
    kit::Clock::shared().advance(SingleInstance::kTimeoutMs - 1);
    EXPECT_GT(kit::Clock::shared().pendingCount(), pending);
    EXPECT_EQ(stalled.state(), QLocalSocket::ConnectedState);
    kit::Clock::shared().advance(1);
    EXPECT_TRUE(testsupport::waitUntil([&] { return stalled.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_TRUE(received.isEmpty());

    ASSERT_TRUE(sendWhileServing(QStringLiteral("app"), {QStringLiteral("url:b")}));
    ASSERT_EQ(received.size(), 1);
}

} // namespace SingleInstanceTestCases
