// The program's command line, run as a user runs it: the options it prints, the window size it takes, and what
// it does where no display answers.
#include "AppOptions.h"
#include "DisplayGuard.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstddef>
#include <cstring>
#include <utility>

namespace CommandLineTestDetail {

// An X server of its own (Xvfb, with its own arguments): it picks a free display number and writes it on its
// output.
class OwnXServer {
public:
    explicit OwnXServer(const QStringList& arguments = {})
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        m_server.start(xvfb, QStringList{"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}
                                 + arguments);
        const auto spoke = [this] { return m_server.canReadLine() || m_server.state() == QProcess::NotRunning; };
        if (!testsupport::waitUntil(spoke, 30000))
            return;
        const QByteArray number = m_server.readLine().trimmed();
        if (!number.isEmpty())
            m_display = u':' + QString::fromLatin1(number);
    }

    ~OwnXServer()
    {
        m_server.terminate();
        m_server.waitForFinished(10000);
    }

    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":N"; empty where it did not start (Xvfb missing, or it ended at once).
    const QString& display() const { return m_display; }
    QString error() { return QString::fromLocal8Bit(m_server.readAllStandardError()); }

private:
    QProcess m_server;
    QString m_display;
};

// An X authority file that gives one key (MIT-MAGIC-COOKIE-1) for every display, in the file's format.
bool writeAuthority(const QString& path, const QByteArray& key)
{
    QByteArray file;
    const auto field = [&file](const QByteArray& bytes) {
        file.append(char(bytes.size() >> 8)).append(char(bytes.size() & 0xff)).append(bytes);
    };
    file.append('\xff').append('\xff'); // any address
    field({});                            // the address
    field({});                            // the display number: any
    field("MIT-MAGIC-COOKIE-1");
    field(key);
    return testsupport::writeFile(path, file);
}

// X displays that take connections and never answer them, as a stalled or wedged server does: one on the
// abstract socket of a display number no X server uses (no socket file, no lock file, the abstract name
// free), one on the TCP port of another.
class SilentXDisplays {
public:
    SilentXDisplays()
    {
        const int from = 3000 + int(QCoreApplication::applicationPid() % 2000);
        for (int number = from; number < from + 500 && m_unixDisplay.isEmpty(); ++number) {
            const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(number);
            if (QFileInfo::exists(QString::fromLatin1(name))
                || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
            const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
            if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), length) == 0
                && ::listen(listener, 16) == 0) {
                m_unix = listener;
                m_unixDisplay = QStringLiteral(":%1").arg(number);
            } else {
                ::close(listener);
            }
        }
        for (int number = from; number < from + 500 && !m_tcp.isListening(); ++number) {
            if (m_tcp.listen(QHostAddress::LocalHost, quint16(6000 + number)))
                m_tcpDisplay = QStringLiteral("127.0.0.1:%1").arg(number);
        }
    }

    ~SilentXDisplays()
    {
        if (m_unix >= 0)
            ::close(m_unix);
    }

    SilentXDisplays(const SilentXDisplays&) = delete;
    SilentXDisplays& operator=(const SilentXDisplays&) = delete;

    // ":N"; empty where no free number was found.
    const QString& unixDisplay() const { return m_unixDisplay; }
    // "127.0.0.1:N"; empty where no free port was found.
    const QString& tcpDisplay() const { return m_tcpDisplay; }

private:
    int m_unix = -1;
    QString m_unixDisplay;
    QTcpServer m_tcp;
    QString m_tcpDisplay;
};

// The program in folders of its own (settings, defaults, runtime), its own instance key, and every HTTP
// address of its settings on a listener the test holds.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(m_listener.listen(QHostAddress::LocalHost));
        const QString host = QStringLiteral("127.0.0.1:%1").arg(m_listener.serverPort());
        const QJsonObject overlay{{"http", QJsonObject{{"productionHost", host}, {"testHost", host}}}};
        QFile config(m_home.filePath("app-config.json"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QJsonDocument(overlay).toJson());
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QDir home(m_home.path());
        home.mkpath("runtime");
        QFile::setPermissions(home.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                            | QFileDevice::ExeOwner);
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_CACHE_HOME", home.filePath("cache"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        env.insert("APP_CONFIG", home.filePath("app-config.json"));
        env.insert("APP_INSTANCE_KEY", QStringLiteral("command-line-test-%1").arg(QCoreApplication::applicationPid()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DISABLE_SOUND", "1");
        return env;
    }

    // Runs the program to its end; false when it is still running after the time.
    bool run(const QStringList& arguments, const QProcessEnvironment& env, int timeoutMs = 30000)
    {
        m_process.setProcessEnvironment(env);
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/app"), arguments);
        if (!m_process.waitForStarted(10000))
            return false;
        const bool ended = testsupport::waitUntil([this] { return m_process.state() == QProcess::NotRunning; },
                                                  timeoutMs);
        if (!ended) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
        m_out = QString::fromUtf8(m_process.readAllStandardOutput());
        m_err = QString::fromUtf8(m_process.readAllStandardError());
        return ended;
    }

    QTemporaryDir m_home;
    QTcpServer m_listener;
    QProcess m_process;
    QString m_out;
    QString m_err;
};

// --help prints the options and ends before anything starts: also where no display could be opened, and
// whatever the settings (a settings file that cannot be read stops every other start).
TEST_F(CommandLine, HelpPrintsTheOptionsAndOpensNothing)
{
    QProcessEnvironment env = environment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    QProcessEnvironment unreadable = env;
    unreadable.insert("APP_CONFIG", m_home.filePath("no-such-settings.json"));
    unreadable.insert("APP_PRIVATE_CONFIG", m_home.path());
    for (const auto& [settings, environment] : {std::pair{"readable settings", env}, std::pair{"unreadable", unreadable}}) {
        for (const char* flag : {"--help", "-h"}) {
            SCOPED_TRACE(testing::Message() << flag << ", " << settings);
            ASSERT_TRUE(run({QString::fromLatin1(flag)}, environment, 15000));
            EXPECT_EQ(m_process.exitCode(), 0) << m_err.toStdString();
            for (const char* option : {"--size WxH", "--screenshot FILE", "--dev-menu", "--push JSON", "--help"})
                EXPECT_TRUE(m_out.contains(QString::fromLatin1(option))) << option;
        }
    }
}

// --size sizes the application's own window, as it sizes a screenshot; a size that is none is refused.
TEST_F(CommandLine, SizeSizesTheWindow)
{
    const QString shot = m_home.filePath("window.png");
    for (const QSize size : {QSize(320, 480), QSize(414, 736)}) {
        SCOPED_TRACE(size.width());
        QFile::remove(shot);
        ASSERT_TRUE(run({"--size", QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), "--window-screenshot",
                         shot, "--quit-after", "0"},
                        environment()));
        EXPECT_EQ(m_process.exitCode(), 0) << m_err.toStdString();
        EXPECT_EQ(QImageReader(shot).size(), size);
    }

    ASSERT_TRUE(run({"--size", "12"}, environment(), 15000));
    EXPECT_EQ(m_process.exitCode(), 2);
    EXPECT_TRUE(m_err.contains("--size")) << m_err.toStdString();
}

// A command line the program cannot run is refused with the options and exit code 2 before anything
// starts: also where no display could be opened (a bad --size once aborted inside the platform first).
TEST_F(CommandLine, ACommandLineThatCannotRunIsRefusedFirst)
{
    QProcessEnvironment noDisplay = environment();
    noDisplay.insert("QT_QPA_PLATFORM", "xcb");
    noDisplay.remove("DISPLAY");
    noDisplay.remove("WAYLAND_DISPLAY");
    const QString shot = m_home.filePath("shot.png");
    const struct {
        QStringList arguments;
        const char* reason;
    } cases[] = {
        {{"--bogus-option"}, "unknown option \"--bogus-option\""},
        {{"-platform", "offscreen"}, "unknown option \"-platform\""},
        {{"hello"}, "unknown argument \"hello\""},
        {{"--screen", "login"}, "--screen names the screen of --screenshot"},
        {{"--screenshot", shot}, "--screenshot needs --screen NAME"},
        {{"--screenshot", shot, "--screen", "login", "--dev-menu"}, "not --dev-menu"},
        {{"--size", "12"}, "--size needs WxH"},
        {{"--size"}, "--size needs WxH"},
        {{"--size", "320x480", "--size", "375x667"}, "--size is given twice"},
        {{"--quit-after", "soon"}, "--quit-after needs a number of seconds"},
        {{"--push", "not a notice"}, "--push needs a push notice as a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        ASSERT_TRUE(run(c.arguments, noDisplay, 15000));
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), 2);
        EXPECT_TRUE(m_err.startsWith(QStringLiteral("app: ")) && m_err.section(u'\n', 0, 0).contains(QString::fromUtf8(c.reason)))
            << m_err.toStdString();
        EXPECT_TRUE(m_err.contains(QStringLiteral("usage: app"))) << m_err.toStdString();
        EXPECT_FALSE(QFile::exists(shot));
    }
}

// Where no display answers, the program says so in one line that names what is wrong and how to run it, and
// ends with its own exit code, not an abort and a core dump: in a bare environment, with --size, with a
// DISPLAY that no X server serves, and under a window system that QT_QPA_PLATFORM names and that cannot show the
// window (linuxfb without its framebuffer aborted at the first window).
TEST_F(CommandLine, WithoutADisplayTheProgramSaysSoInOneLine)
{
    QProcessEnvironment bare;
    bare.insert("PATH", "/usr/bin:/bin");
    bare.insert("HOME", m_home.path());
    QProcessEnvironment unserved = environment();
    unserved.remove("QT_QPA_PLATFORM");
    unserved.remove("WAYLAND_DISPLAY");
    unserved.insert("DISPLAY", ":1000009");
    const auto named = [this](const QString& platform) {
        QProcessEnvironment env = environment();
        env.insert("QT_QPA_PLATFORM", platform);
        env.remove("QT_QPA_FB_DRM");
        env.insert("WAYLAND_DISPLAY", m_home.filePath("no-compositor"));
        return env;
    };
    const QString framebuffer = m_home.filePath("fb0");
    QTcpServer vncPortHeld;
    ASSERT_TRUE(vncPortHeld.listen(QHostAddress::LocalHost));
    const QString vncPort = QString::number(vncPortHeld.serverPort());
    const struct {
        const char* name;
        QProcessEnvironment env;
        QStringList arguments;
        QString missing;
    } cases[] = {
        {"a bare environment", bare, {}, "(DISPLAY is not set)"},
        {"a bare environment, --size", bare, {"--size", "320x480"}, "(DISPLAY is not set)"},
        {"a DISPLAY no X server serves", unserved, {"--size", "414x736"}, "no display answers at DISPLAY=:1000009"},
        {"linuxfb without its framebuffer", named("linuxfb:fb=" + framebuffer), {},
         "there is no framebuffer " + framebuffer},
        {"a window system that is not there", named("nonesuch"), {}, "no window system \"nonesuch\""},
        {"Wayland without a compositor", named("wayland"), {}, "\"wayland\""},
        {"a window system for Vulkan's windows only", named("vkkhrdisplay"), {}, "\"vkkhrdisplay\""},
        {"a VNC port another program holds", named("vnc:port=" + vncPort), {}, "cannot serve on port " + vncPort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(run(c.arguments, c.env, 15000));
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), DisplayGuard::kNoDisplay);
        const QStringList lines = m_err.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << m_err.toStdString();
        EXPECT_TRUE(lines.front().startsWith(QStringLiteral("app: no display"))) << m_err.toStdString();
        EXPECT_TRUE(lines.front().contains(c.missing)) << m_err.toStdString();
        EXPECT_TRUE(lines.front().contains(QStringLiteral("./run.sh"))) << m_err.toStdString();
    }
}

// A display that takes the connection and never answers it (a wedged X server, a stalled link) ends the start
// in one line within seconds, where the program waited without end and said nothing: on the local socket of a
// display number and on a display across TCP.
TEST_F(CommandLine, ADisplayThatNeverAnswersEndsTheStartInOneLine)
{
    const SilentXDisplays silent;
    for (const QString& display : {silent.unixDisplay(), silent.tcpDisplay()}) {
        SCOPED_TRACE(display.toStdString());
        ASSERT_FALSE(display.isEmpty()) << "no free display number for a display of the test's own";
        QProcessEnvironment env = environment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("WAYLAND_DISPLAY");
        env.insert("DISPLAY", display);
        // Far above the few seconds the program gives a display to answer.
        ASSERT_TRUE(run({"--size", "375x667"}, env, 60000)) << "the program still waits for the display";
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), DisplayGuard::kNoDisplay);
        const QStringList lines = m_err.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << m_err.toStdString();
        EXPECT_TRUE(lines.front().startsWith(QStringLiteral("app: no display"))) << m_err.toStdString();
        EXPECT_TRUE(lines.front().contains(QStringLiteral("DISPLAY=%1 does not answer").arg(display)))
            << m_err.toStdString();
    }
}

// An X server that refuses the connection for want of the right key is named with its reason and the file the
// keys are read from (it was said to be no display at all); with the right key the program starts on it, as the
// server's only client.
TEST_F(CommandLine, AnXServerThatRefusesTheKeyIsNamed)
{
    const QString serverKeys = m_home.filePath("server.auth");
    const QString wrongKeys = m_home.filePath("wrong.auth");
    ASSERT_TRUE(writeAuthority(serverKeys, QByteArray::fromHex("00112233445566778899aabbccddeeff")));
    ASSERT_TRUE(writeAuthority(wrongKeys, QByteArray::fromHex("ffeeddccbbaa99887766554433221100")));
    OwnXServer server({"-auth", serverKeys});
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb is missing or did not start (scripts/setup installs it): "
                                             << server.error().toStdString();
    const struct {
        const char* name;
        QString keys;
    } refused[] = {
        {"a wrong key", wrongKeys},
        {"no key", m_home.filePath("no-such.auth")},
    };
    QProcessEnvironment env = environment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("WAYLAND_DISPLAY");
    env.insert("DISPLAY", server.display());
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        env.insert("XAUTHORITY", c.keys);
        ASSERT_TRUE(run({"--size", "320x480"}, env, 60000));
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), DisplayGuard::kNoDisplay);
        const QStringList lines = m_err.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << m_err.toStdString();
        const QString refusal = QStringLiteral("app: no display: the X server at DISPLAY=%1 refuses the connection: ");
        EXPECT_TRUE(lines.front().startsWith(refusal.arg(server.display()))) << m_err.toStdString();
        EXPECT_TRUE(lines.front().contains(QStringLiteral("XAUTHORITY=") + c.keys)) << m_err.toStdString();
    }
    env.insert("XAUTHORITY", serverKeys);
    const QString shot = m_home.filePath("window.png");
    ASSERT_TRUE(run({"--size", "320x480", "--window-screenshot", shot, "--quit-after", "0"}, env, 60000));
    EXPECT_EQ(m_process.exitCode(), 0) << m_err.toStdString();
    EXPECT_EQ(QImageReader(shot).size(), QSize(320, 480));
}

// A screenshot is drawn offscreen whatever window system the environment names: under QT_QPA_PLATFORM=xcb
// inherited from the user's session it is drawn where no display answers (it aborted there), and on a display
// it is the same picture as offscreen (the guide and the login once came out otherwise).
TEST_F(CommandLine, AScreenshotIsDrawnOffscreenWhateverTheEnvironmentNames)
{
    OwnXServer server;
    const QString display = server.display();
    ASSERT_FALSE(display.isEmpty()) << "Xvfb is missing or did not start (scripts/setup installs it): "
                                    << server.error().toStdString();

    QProcessEnvironment onDisplay = environment();
    onDisplay.insert("QT_QPA_PLATFORM", "xcb");
    onDisplay.insert("DISPLAY", display);
    QProcessEnvironment noDisplay = onDisplay;
    noDisplay.remove("DISPLAY");
    noDisplay.remove("WAYLAND_DISPLAY");
    for (const char* screen : {"login", "guide-1"}) {
        SCOPED_TRACE(screen);
        const auto picture = [&](const char* where, const QProcessEnvironment& env) {
            const QString file = m_home.filePath(QStringLiteral("%1-%2.png").arg(QString::fromLatin1(screen), QString::fromLatin1(where)));
            EXPECT_TRUE(run({"--screenshot", file, "--screen", QString::fromLatin1(screen), "--size", "320x480"}, env)) << where;
            EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit) << where;
            EXPECT_EQ(m_process.exitCode(), 0) << where << ": " << m_err.toStdString();
            return QImage(file).convertToFormat(QImage::Format_RGB32);
        };
        const QImage offscreen = picture("offscreen", environment());
        ASSERT_FALSE(offscreen.isNull());
        EXPECT_TRUE(picture("no-display", noDisplay) == offscreen);
        EXPECT_TRUE(picture("display", onDisplay) == offscreen);
    }
}

// Every command line that the scripts, the tests, the benches and the desktop entry give the program is taken.
TEST(CommandLineOptions, TheCommandLinesInUseAreTaken)
{
    const QList<QStringList> inUse = {
        {},
        {"--size", "320x480"},
        {"--dev-menu", "--size", "414x736"},
        {"zuvinapp://live?id=501"},
        {"--push", R"({"type":"LiveNotice","aps":{"alert":"主播开播了"}})", "--push", R"({"zhibo":"501"})"},
        {"--window-screenshot", "/tmp/run/screenshot.png", "--quit-after", "8", "--size", "320x480"},
        {"--quit-after", "0.5"},
        {"--report-first-frame"},
        {"--exit-after-first-frame", "--size", "375x667"},
        {"--screenshot", "/tmp/x.png", "--screen", "login"},
        {"--screenshot", "/tmp/x.png", "--screen", "splash", "--size", "320x480"},
    };
    for (const QStringList& arguments : inUse)
        EXPECT_EQ(AppOptions::refusal(QStringList{"app"} + arguments), QString()) << arguments.join(u' ').toStdString();
}

// A settings file that is there to be read and cannot be read stops the program at its start, naming the
// file, rather than letting it run on the other settings (the default server's address, no keys).
TEST_F(CommandLine, UnreadableSettingsStopTheProgramNamingTheFile)
{
    const QString shot = m_home.filePath("window.png");
    const QDir home(m_home.path());
    const struct {
        const char* name;
        const char* variable;   // what names the file; empty: the private file at its default place
        QString file;
        const char* bytes;      // nullptr: no file
    } cases[] = {
        {"APP_CONFIG names no file", "APP_CONFIG", home.filePath("run/app-config.json"), nullptr},
        {"APP_CONFIG is not a JSON object", "APP_CONFIG", home.filePath("cut.json"), R"({"http": {)"},
        {"APP_PRIVATE_CONFIG names no file", "APP_PRIVATE_CONFIG", home.filePath("private.json"), nullptr},
        {"the private file is not a JSON object", "", home.filePath("config/zuvin/private.json"), "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes) {
            home.mkpath(QFileInfo(c.file).path());
            ASSERT_TRUE(testsupport::writeFile(c.file, c.bytes));
        }
        QProcessEnvironment env = environment();
        if (*c.variable)
            env.insert(QString::fromLatin1(c.variable), c.file);
        ASSERT_TRUE(run({"--window-screenshot", shot, "--quit-after", "0"}, env));
        EXPECT_EQ(m_process.exitCode(), 3) << m_err.toStdString();
        EXPECT_TRUE(m_err.contains(QStringLiteral("app: ")) && m_err.contains(c.file)) << m_err.toStdString();
        EXPECT_FALSE(QFile::exists(shot));
        if (c.bytes)
            QFile::remove(c.file);
    }
}

} // namespace CommandLineTestDetail
