// The screenshot program as a user runs it: `app --screenshot FILE --screen NAME` in his own home, where he
// is signed in, for every named screen; and every screen drawn under a Chinese, a plain, a decimal-comma and
// an Arabic-digit locale.
#include "App/DataCenter.h"
#include "App/ScreenshotMode.h"
#include "App/ScreenshotRecords.h"
#include "Http/KXCache.h"
#include "common/TestSupport.h"

#include "kit/Font.h"
#include "kit/UserDefaults.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace ScreenshotProgramTestCases {

// The folders of the program's stored files under a home's XDG folders (its organisation and name are both
// "zuvin").
const QString kProgramFolder = QStringLiteral("zuvin/zuvin");

// Every file and folder under root with what would tell a change: its kind, permission bits, size, time of
// last change and the digest of its bytes.
QMap<QString, QString> inventory(const QString& root)
{
    QMap<QString, QString> found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QString state = QStringLiteral("%1 %2 %3 %4")
                            .arg(info.isSymLink() ? "link" : info.isDir() ? "folder" : "file")
                            .arg(testsupport::permissions(path), 0, 8)
                            .arg(info.size())
                            .arg(info.lastModified().toMSecsSinceEpoch());
        if (info.isFile() && !info.isSymLink()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                state += u' ' + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        }
        found.insert(QDir(root).relativeFilePath(path), state);
    }
    return found;
}

// What changed between two inventories, one line per path.
QStringList changes(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QStringList lines;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            lines << QStringLiteral("removed %1").arg(it.key());
        else if (after.value(it.key()) != it.value())
            lines << QStringLiteral("changed %1").arg(it.key());
    }
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()))
            lines << QStringLiteral("added %1").arg(it.key());
    return lines;
}

// The file into which the drawing process of ScreenshotLocale.DISABLED_DrawEveryScreen writes its pictures'
// digests.
constexpr const char* kPicturesFileVariable = "SCREENSHOT_LOCALE_PICTURES";

// Whether the C library has a locale of that name.
bool localeInstalled(const char* name)
{
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string kept = current ? current : "C";
    const bool installed = std::setlocale(LC_CTYPE, name) != nullptr;
    std::setlocale(LC_CTYPE, kept.c_str());
    return installed;
}

class ScreenshotProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(m_work.isValid());
        const QDir work(m_work.path());
        work.mkpath(QStringLiteral("tmp"));
        work.mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(work.filePath("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The program's environment: the home's folders, its own folder for temporary files, the locale.
    QProcessEnvironment environment(const QString& locale) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QDir home(m_home.path());
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        env.insert("XDG_CACHE_HOME", home.filePath(".cache"));
        env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        env.insert("XDG_STATE_HOME", home.filePath(".local/state"));
        env.insert("XDG_RUNTIME_DIR", QDir(m_work.path()).filePath("runtime"));
        env.insert("TMPDIR", QDir(m_work.path()).filePath("tmp"));
        env.insert("APP_INSTANCE_KEY", QStringLiteral("screenshot-program-test-%1").arg(QCoreApplication::applicationPid()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DISABLE_SOUND", "1");
        env.remove("LC_ALL");
        env.remove("LC_CTYPE");
        env.remove("LANGUAGE");
        env.insert("LANG", locale);
        return env;
    }

    // Runs the program with each list of arguments, several at a time; the exit codes and the error output
    // in the same order (-1 for one that did not end in time).
    std::vector<std::pair<int, QString>> runAll(const std::vector<QStringList>& runs, const QProcessEnvironment& env)
    {
        constexpr int kAtOnce = 8;
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/app");
        std::vector<std::pair<int, QString>> results(runs.size(), {-1, QString()});
        std::vector<std::unique_ptr<QProcess>> running(runs.size());
        size_t next = 0, ended = 0;
        std::vector<size_t> active;
        while (ended < runs.size()) {
            while (active.size() < kAtOnce && next < runs.size()) {
                running[next] = std::make_unique<QProcess>();
                running[next]->setProcessEnvironment(env);
                running[next]->start(program, runs[next]);
                active.push_back(next++);
            }
            const size_t i = active.front();
            QProcess& process = *running[i];
            if (!process.waitForFinished(120000)) {
                process.kill();
                process.waitForFinished(5000);
            }
            results[i] = {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                          QString::fromUtf8(process.readAllStandardError())};
            running[i].reset();
            active.erase(active.begin());
            ++ended;
        }
        return results;
    }

    // A user who launched the program once and then signed in: what the launch stored (its defaults, the
    // launch picture kept decoded), then his session and the configuration as a login stores them, and a
    // private settings file of his.
    void signedInHome()
    {
        const QString shot = QDir(m_work.path()).filePath("first-launch.png");
        const auto launched = runAll({{"--window-screenshot", shot, "--quit-after", "1"}}, environment("C.UTF-8"));
        ASSERT_EQ(launched.front().first, 0) << launched.front().second.toStdString();

        const QDir home(m_home.path());
        KXCache replies(home.filePath(".local/share/" + kProgramFolder + "/HTTP_REQUEST"));
        QJsonObject user = ScreenshotRecords::viewerInfo();
        const QJsonObject session{{"id", ScreenshotRecords::kViewerId}, {"token", "a-session-token-of-his"},
                                  {"sfs_url", "127.0.0.1"}, {"sfs_port", 9933}, {"res_url", "http://127.0.0.1:1/res/"},
                                  {"user_info", user}};
        ASSERT_TRUE(replies.setObject(QJsonObject{{"code", 200}, {"message", "登录成功"}, {"value", session}, {"time", 1781258000}},
                                      DataCenter::kLoginReplyKey));
        ASSERT_TRUE(replies.setObject(QJsonObject{{"code", 200}, {"value", QJsonObject{{"gift_list", ScreenshotRecords::giftList()}}},
                                                  {"time", 1781250000}},
                                      DataCenter::kConfigReplyKey));
        kit::UserDefaults defaults(home.filePath(".config/" + kProgramFolder + "/userdefaults.json"));
        defaults.setObject(QStringLiteral("2026-06-12"), QStringLiteral("siginTime"));
        defaults.setObject(QStringLiteral("1"), QStringLiteral("HasReadUserProtocol"));
        ASSERT_TRUE(testsupport::writeFile(home.filePath(".config/zuvin/private.json"), R"({"kept": "his own"})"));
        ASSERT_TRUE(QFile::exists(replies.filePathForKey(DataCenter::kLoginReplyKey)));
    }

    QTemporaryDir m_home;
    QTemporaryDir m_work;
};

// Every named screen drawn by the program in the home of a signed-in user leaves each of his stored files
// as it found it (his session, the configuration, his defaults and private settings, the pictures kept
// decoded), adds none, and leaves no folder of its own behind.
TEST_F(ScreenshotProgram, EveryScreenLeavesTheUsersStoredFilesAsItFoundThem)
{
    signedInHome();
    const QMap<QString, QString> before = inventory(m_home.path());
    ASSERT_TRUE(before.contains(".local/share/" + kProgramFolder + "/HTTP_REQUEST/HTTP_REQUEST_HTTPLoginRequest.json"));

    const QStringList names = ScreenshotMode::screenNames();
    ASSERT_GT(names.size(), 100);
    const QDir pictures(m_work.path());
    std::vector<QStringList> runs;
    for (const QString& name : names)
        runs.push_back({"--screenshot", pictures.filePath(name + QStringLiteral(".png")), "--screen", name});
    const auto results = runAll(runs, environment(QStringLiteral("zh_CN.UTF-8")));
    QStringList refused;
    for (size_t i = 0; i < results.size(); ++i)
        if (results[i].first != 0)
            refused << QStringLiteral("%1: %2").arg(names.at(int(i)), results[i].second);
    EXPECT_TRUE(refused.isEmpty()) << refused.join(u'\n').toStdString();

    EXPECT_EQ(changes(before, inventory(m_home.path())), QStringList());
    EXPECT_EQ(QDir(pictures.filePath("tmp")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// Every named screen is the same picture under a Chinese locale, a German one (a decimal comma) and an Egyptian
// Arabic one (Arabic-Indic digits, written right to left) as under a plain one. Each locale's
// pictures are drawn by a process of its own (the fonts and the text shaper take the locale once, at their
// first use), which draws them as the program does (ScreenshotLocale.DISABLED_DrawEveryScreen); all run at once.
TEST_F(ScreenshotProgram, EveryScreenIsTheSamePictureInEveryLocale)
{
    // Chinese, plain, a decimal comma and Arabic-Indic digits written right to left.
    const QStringList locales{QStringLiteral("zh_CN.UTF-8"), QStringLiteral("C.UTF-8"), QStringLiteral("de_DE.UTF-8"),
                              QStringLiteral("ar_EG.UTF-8")};
    for (const QString& locale : locales)
        ASSERT_TRUE(localeInstalled(qPrintable(locale))) << "the locale " << locale.toStdString() << " is missing: scripts/setup makes it";
    const QDir work(m_work.path());
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString& locale : locales) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("LC_ALL");
        env.remove("LC_CTYPE");
        env.remove("LANGUAGE");
        env.insert("LANG", locale);
        env.insert(QString::fromLatin1(kPicturesFileVariable), work.filePath(locale + QStringLiteral(".txt")));
        auto child = std::make_unique<QProcess>();
        child->setProcessEnvironment(env);
        child->start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=ScreenshotLocale.DISABLED_DrawEveryScreen", "--gtest_also_run_disabled_tests"});
        children.push_back(std::move(child));
    }
    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(locales.at(int(i)).toStdString());
        ASSERT_TRUE(children[i]->waitForFinished(240000));
        ASSERT_EQ(children[i]->exitCode(), 0) << children[i]->readAllStandardOutput().right(2000).toStdString();
    }
    const auto pictures = [&work](const QString& locale) {
        QMap<QString, QString> digests;
        QFile file(work.filePath(locale + QStringLiteral(".txt")));
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (const QList<QByteArray> parts = line.split(' '); parts.size() == 2)
                    digests.insert(QString::fromUtf8(parts.at(0)), QString::fromLatin1(parts.at(1)));
        return digests;
    };
    const QMap<QString, QString> plain = pictures(QStringLiteral("C.UTF-8"));
    EXPECT_EQ(plain.size(), ScreenshotMode::screenNames().size());
    for (const QString& locale : locales) {
        const QMap<QString, QString> drawn = pictures(locale);
        EXPECT_EQ(drawn.keys(), plain.keys()) << locale.toStdString();
        QStringList differ;
        for (auto it = drawn.begin(); it != drawn.end(); ++it)
            if (plain.value(it.key()) != it.value())
                differ << it.key();
        EXPECT_TRUE(differ.isEmpty()) << differ.size() << " differ between " << locale.toStdString()
                                      << " and C.UTF-8: " << differ.join(QStringLiteral(", ")).toStdString();
    }
}

// Draws every named screen at 320x480 and writes a line "NAME DIGEST" for each into the file named by
// SCREENSHOT_LOCALE_PICTURES, in a process of its own (run by EveryScreenIsTheSamePictureInEveryLocale): text
// drawn alike in every locale first, as the program's main does before anything is drawn.
TEST(ScreenshotLocale, DISABLED_DrawEveryScreen)
{
    QFile file(qEnvironmentVariable(kPicturesFileVariable));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    kit::Font::drawAlikeInEveryLocale();
    for (const QString& name : ScreenshotMode::screenNames()) {
        const QImage image = ScreenshotMode::render(name, kit::Window::kScreen320x480).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        QCryptographicHash digest(QCryptographicHash::Sha256);
        for (int y = 0; y < image.height(); ++y)
            digest.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4));
        file.write(name.toUtf8() + ' ' + digest.result().toHex() + '\n');
    }
}

} // namespace ScreenshotProgramTestCases
