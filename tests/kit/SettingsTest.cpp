/*
 * Tests kit::Settings, a shared configuration that merges several layers key by key and reads them
 * by dotted path. The layers are a tracked default file, an overlay named by APP_CONFIG, a private
 * file named by APP_PRIVATE_CONFIG or found under XDG_CONFIG_HOME, and in-memory overrides. Each
 * test changes variables, calls reload, then puts the variables back and reloads so later tests
 * see the binary's own settings. A file that is present but unreadable or not a JSON object
 * becomes a problem naming it, and the defaults are read all the same.
 */
#include "common/PrivateSettings.h"
#include "common/TestSupport.h"
#include "kit/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace SettingsTestCases {

namespace SettingsTestCases {

TEST(SettingsTest, OverlayFileAndOverridesWinKeyByKey)
{
    QTemporaryDir dir;
    const QString overlay = QDir(dir.path()).filePath("local.json");
    // Replaces http.paramKey, adds the nested http.extra.depth and a top-level sfs, and leaves the
    // rest of the defaults alone.
    ASSERT_TRUE(
        testsupport::writeFile(overlay, R"({"http": {"paramKey": "from-overlay", "extra": {"depth": 2}}, "sfs": 5})"));

    kit::Settings& settings = kit::Settings::shared();
    const QByteArray previous = qgetenv("APP_CONFIG"); // the test binary's own overlay comes back after
    qputenv("APP_CONFIG", overlay.toUtf8());
    // The variable is read only here, so setting it back on the next line leaves the loaded
    // overlay in force for the checks below.
    settings.reload();
    qputenv("APP_CONFIG", previous);

    EXPECT_TRUE(settings.contains("services")); // sections of the default file stay
    EXPECT_EQ(settings.string("http.paramKey"), "from-overlay");
    EXPECT_EQ(settings.value("http.extra.depth").toInt(), 2);
    EXPECT_EQ(settings.value("sfs").toInt(), 5);
    EXPECT_EQ(settings.value("http.nothing", "fallback").toString(), "fallback");
    // sfs holds a number, so a path going through it gives an invalid QVariant.
    EXPECT_FALSE(settings.value("sfs.below").isValid());

    settings.setOverride("http.paramKey", "from-test");
    EXPECT_EQ(settings.string("http.paramKey"), "from-test");
    // The override replaces one leaf only; its sibling http.extra from the overlay stays.
    EXPECT_EQ(settings.value("http").toMap().value("extra").toMap().value("depth").toInt(), 2);

    settings.clearOverrides();
    // clearOverrides alone would keep the overlay; reload with APP_CONFIG put back drops it, so
    // http.extra is gone.
    settings.reload();
    EXPECT_NE(settings.string("http.paramKey"), "from-test");
    EXPECT_FALSE(settings.value("http.extra").isValid());
}

// The settings' variables as the test binary had them, back (and the settings read again) when it ends.
class SettingsFiles : public ::testing::Test {
protected:
    void TearDown() override { restore(); }
    // Each name in kNames gets back the value saved for it, or is unset if none was saved, and
    // then the settings are read again.
    void restore()
    {
        for (const char* name : kNames) {
            if (m_saved.contains(name))
                qputenv(name, m_saved.value(name));
            else
                qunsetenv(name);
        }
        kit::Settings::shared().reload();
    }
    void set(const char* name, const QString& value)
    {
        // Only a name's first set records its prior value, so later sets in the same test cannot
        // overwrite the saved original.
        if (!m_seen.contains(name)) {
            m_seen.insert(name);
            if (qEnvironmentVariableIsSet(name))
                m_saved.insert(name, qgetenv(name));
        }
        qputenv(name, value.toUtf8());
    }

    static constexpr const char* kNames[] = {"APP_CONFIG", "APP_PRIVATE_CONFIG", "XDG_CONFIG_HOME"};
    QSet<QByteArray> m_seen;
    QHash<QByteArray, QByteArray> m_saved;
};

// A file that is there to be read and cannot be read whole, or is not a JSON object, is a problem that names
// it; only a private file at its default place that does not exist is none.
TEST_F(SettingsFiles, AFileThatCannotBeReadIsAProblemNamingIt)
{
    // What is put at the file's path before reload: nothing, a folder, the given bytes, or a link
    // to gone.json, which is never created.
    enum class Made { Nothing, Folder, Bytes, LinkToNothing };
    const struct {
        const char* name;
        const char* variable;   // names the file; XDG_CONFIG_HOME: the private file at its default place
        Made made;
        QByteArray bytes;
        const char* said;       // in the problem after the file's name; nullptr: no problem
    } cases[] = {
        {"APP_CONFIG names no file", "APP_CONFIG", Made::Nothing, {}, " (named by APP_CONFIG): "},
        {"APP_CONFIG names a folder", "APP_CONFIG", Made::Folder, {}, " (named by APP_CONFIG): "},
        {"APP_CONFIG is cut short", "APP_CONFIG", Made::Bytes, R"({"http": {"productionHost": )",
         " (named by APP_CONFIG) is not a JSON object"},
        {"APP_CONFIG is empty", "APP_CONFIG", Made::Bytes, "", " (named by APP_CONFIG) is not a JSON object"},
        {"APP_CONFIG holds a list", "APP_CONFIG", Made::Bytes, "[1]", " (named by APP_CONFIG) is not a JSON object"},
        {"APP_PRIVATE_CONFIG names no file", "APP_PRIVATE_CONFIG", Made::Nothing, {}, " (named by APP_PRIVATE_CONFIG): "},
        {"private file at its place is not JSON", "XDG_CONFIG_HOME", Made::Bytes, "keys", " is not a JSON object"},
        {"private file at its place is a folder", "XDG_CONFIG_HOME", Made::Folder, {}, ": "},
        {"private file at its place links to nothing", "XDG_CONFIG_HOME", Made::LinkToNothing, {}, ": "},
        {"no private file at its place", "XDG_CONFIG_HOME", Made::Nothing, {}, nullptr},
        {"APP_CONFIG is an object", "APP_CONFIG", Made::Bytes, R"({"sfs": 5})", nullptr},
    };
    kit::Settings& settings = kit::Settings::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const bool atItsPlace = qstrcmp(c.variable, "XDG_CONFIG_HOME") == 0;
        // For XDG_CONFIG_HOME the file sits at zuvin/private.json under the variable's folder; the
        // other variables name the file directly.
        const QString file = atItsPlace ? dir.filePath("config/zuvin/private.json") : dir.filePath("settings.json");
        QDir().mkpath(QFileInfo(file).path());
        if (c.made == Made::Folder) {
            ASSERT_TRUE(QDir().mkpath(file));
        } else if (c.made == Made::Bytes) {
            ASSERT_TRUE(testsupport::writeFile(file, c.bytes));
        } else if (c.made == Made::LinkToNothing) {
            ASSERT_TRUE(QFile::link(dir.filePath("gone.json"), file));
        }
        set(c.variable, atItsPlace ? dir.filePath("config") : file);
        settings.reload();
        const QStringList problems = settings.problems();
        if (!c.said) {
            EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        } else {
            ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
            // The problem must hold the file's path followed at once by the expected text, for
            // example file + " (named by APP_CONFIG) is not a JSON object".
            EXPECT_TRUE(problems.first().contains(file + QLatin1String(c.said))) << problems.first().toStdString();
        }
        EXPECT_TRUE(settings.contains("services")); // the default file is read all the same
        // Each case restores the variables so the next starts from the binary's own environment.
        restore();
    }
}

TEST(SettingsTest, MergeReplacesLeavesAndMergesObjects)
{
    // Nested maps merge (x stays, y goes from 2 to 3), a list is replaced whole ([1, 2] becomes
    // [9]), and keys only in base, such as c, stay.
    const QVariantMap base{{"a", QVariantMap{{"x", 1}, {"y", 2}}}, {"b", QVariantList{1, 2}}, {"c", "keep"}};
    const QVariantMap overlay{{"a", QVariantMap{{"y", 3}}}, {"b", QVariantList{9}}};
    const QVariantMap expected{{"a", QVariantMap{{"x", 1}, {"y", 3}}}, {"b", QVariantList{9}}, {"c", "keep"}};
    EXPECT_EQ(kit::Settings::merged(base, overlay), expected);
}

} // namespace SettingsTestCases

namespace SettingsTestCases {

// Keys and secrets are the user's private settings, written by the script that scripts/setup runs; the
// tracked defaults hold none of them. The private file read as APP_PRIVATE_CONFIG gives them to the settings.
TEST(SettingsTest, SecretsComeFromThePrivateFileOnly)
{
    const QStringList secrets{"social.qqAppKey", "social.wechatAppSecret", "social.weiboAppSecret",
                              "services.pushAppKey", "pay.alipay.merchantPrivateKey", "pay.alipay.providerPrivateKey",
                              "pay.alipay.providerPublicKey", "pay.wechat.apiKey", "pay.store.receiptPrivateKey"};
    QFile defaults(testsupport::sourcePath("config/default.json"));
    ASSERT_TRUE(defaults.open(QIODevice::ReadOnly));
    const QVariantMap tracked = QJsonDocument::fromJson(defaults.readAll()).object().toVariantMap();
    const QJsonObject made = testsupport::privateSettings();
    ASSERT_FALSE(made.isEmpty());

    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("private.json");
    ASSERT_TRUE(testsupport::writeFile(file, QJsonDocument(made).toJson()));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    kit::Settings& settings = kit::Settings::shared();
    qputenv("APP_PRIVATE_CONFIG", file.toUtf8());
    settings.reload();
    // Values already loaded remain after the variable is unset; the reload at the end drops them
    // again.
    qunsetenv("APP_PRIVATE_CONFIG");
    for (const QString& path : secrets) {
        SCOPED_TRACE(path.toStdString());
        const QStringList parts = path.split(u'.');
        QVariant node = tracked;
        // toMap of a non-map gives an empty map, so once one part is missing the node stays
        // invalid for the rest of the path.
        for (const QString& part : parts)
            node = node.toMap().value(part);
        EXPECT_FALSE(node.isValid());
        // Each secret absent from the tracked defaults must still come through, with the private
        // file's value.
        EXPECT_FALSE(settings.string(path).isEmpty());
        EXPECT_EQ(settings.string(path), testsupport::privateSettingValues().value(path).toString());
    }
    settings.reload();
}

} // namespace SettingsTestCases

} // namespace SettingsTestCases
