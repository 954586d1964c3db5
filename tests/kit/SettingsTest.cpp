#include "common/PrivateSettings.h"
#include "common/TestSupport.h"
#include "kit/Settings.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace SettingsTestCases {

TEST(SettingsTest, OverlayFileAndOverridesWinKeyByKey)
{
    QTemporaryDir dir;
    const QString overlay = QDir(dir.path()).filePath("local.json");
    ASSERT_TRUE(
        testsupport::writeFile(overlay, R"({"http": {"paramKey": "from-overlay", "extra": {"depth": 2}}, "sfs": 5})"));

    kit::Settings& settings = kit::Settings::shared();
    const QByteArray previous = qgetenv("APP_CONFIG"); // the test binary's own overlay comes back after
    qputenv("APP_CONFIG", overlay.toUtf8());
    settings.reload();
    qputenv("APP_CONFIG", previous);

    EXPECT_TRUE(settings.contains("services")); // sections of the default file stay
    EXPECT_EQ(settings.string("http.paramKey"), "from-overlay");
    EXPECT_EQ(settings.value("http.extra.depth").toInt(), 2);
    EXPECT_EQ(settings.value("sfs").toInt(), 5);
    EXPECT_EQ(settings.value("http.nothing", "fallback").toString(), "fallback");
    EXPECT_FALSE(settings.value("sfs.below").isValid());

    settings.setOverride("http.paramKey", "from-test");
    EXPECT_EQ(settings.string("http.paramKey"), "from-test");
    EXPECT_EQ(settings.value("http").toMap().value("extra").toMap().value("depth").toInt(), 2);

    settings.clearOverrides();
    settings.reload();
    EXPECT_NE(settings.string("http.paramKey"), "from-test");
    EXPECT_FALSE(settings.value("http.extra").isValid());
}

TEST(SettingsTest, MergeReplacesLeavesAndMergesObjects)
{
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
    qunsetenv("APP_PRIVATE_CONFIG");
    for (const QString& path : secrets) {
        SCOPED_TRACE(path.toStdString());
        const QStringList parts = path.split(u'.');
        QVariant node = tracked;
        for (const QString& part : parts)
            node = node.toMap().value(part);
        EXPECT_FALSE(node.isValid());
        EXPECT_FALSE(settings.string(path).isEmpty());
        EXPECT_EQ(settings.string(path), testsupport::privateSettingValues().value(path).toString());
    }
    settings.reload();
}

} // namespace SettingsTestCases
