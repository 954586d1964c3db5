/*
 * Exercises the JSON-file defaults store. Values of several types must read back through a fresh
 * instance on the same path, and a fresh instance sees each set without any explicit synchronize.
 * Setting an equal value announces the key without rewriting the file. An unparsable file reads as
 * empty and is replaced on the next write. A scratch session keeps changes in memory only, and
 * restores and announces the earlier values when it ends. The file is created with mode 0600 in a
 * folder the store makes with mode 0700.
 */
#include "common/TestSupport.h"
#include "kit/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace UserDefaultsTestCases {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A missing or unopenable file gives an empty array, so byte comparisons still work before
    // anything is written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(UserDefaultsTest, ValuesSurviveARestartInAFileOnlyTheUserCanRead)
{
    QTemporaryDir dir;
    // The prefs subfolder does not exist yet, so the store has to create it; its mode is checked
    // below.
    const QString path = QDir(dir.path()).filePath("prefs/userdefaults.json");
    // The explicit length keeps the embedded zero byte in the value.
    const QByteArray token("\x00\xff\x10token", 8);
    {
        kit::UserDefaults defaults(path);
        defaults.setObject("1", "isFirestLogin");
        defaults.setObject(true, "SOUND_DISABLE_SETTING");
        // 2^53 + 1 has no exact double, so reading it back unchanged shows the integer is not
        // stored through a double.
        defaults.setObject(qint64(9007199254740993), "big");
        defaults.setObject(token, "DEVICETOKEN");
        defaults.setObject(QVariantMap{{"a", 1}}, "map");
        defaults.setObject("gone soon", "LiveNotice");
        defaults.removeObject("LiveNotice");
        // Both an invalid value and an empty key are dropped, as the reopened store shows below.
        defaults.setObject(QVariant(), "skipped");
        defaults.setObject("no key", "");
        EXPECT_TRUE(defaults.synchronize());
    }
    // Checked after the first store is destroyed, so the file has certainly been written.
    EXPECT_EQ(testsupport::permissions(path), 0600u);
    EXPECT_EQ(testsupport::permissions(QFileInfo(path).path()), 0700u);   // the folder the store made

    kit::UserDefaults reopened(path);
    EXPECT_EQ(reopened.stringForKey("isFirestLogin"), "1");
    EXPECT_TRUE(reopened.boolForKey("SOUND_DISABLE_SETTING"));
    EXPECT_EQ(reopened.integerForKey("big"), 9007199254740993);
    EXPECT_EQ(reopened.objectForKey("DEVICETOKEN").toByteArray(), token);
    EXPECT_EQ(reopened.objectForKey("map").toMap().value("a").toInt(), 1);
    EXPECT_FALSE(reopened.objectForKey("LiveNotice").isValid());
    EXPECT_FALSE(reopened.objectForKey("skipped").isValid());
    EXPECT_FALSE(reopened.objectForKey("").isValid());
    EXPECT_FALSE(reopened.boolForKey("missing"));
    // A byte array does not read back as text: stringForKey gives an empty string for it.
    EXPECT_EQ(reopened.stringForKey("DEVICETOKEN"), QString());
}

// A value set again as it is (the push token, at every launch) is announced and not written again: the file
// is left as it was. A changed value is written.
TEST(UserDefaultsTest, AValueSetAgainAsItIsLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("userdefaults.json");
    kit::UserDefaults defaults(path);
    const QByteArray token("\x01\x02token", 7);
    defaults.setObject(token, "DEVICETOKEN");
    defaults.setObject(1, "count");
    // Written over behind the store's back: a rewrite would bring the store's values back.
    ASSERT_TRUE(testsupport::writeFile(path, R"({"marker": "left alone"})"));

    QStringList announced;
    QObject::connect(&defaults, &kit::UserDefaults::changed, [&](const QString& key) { announced << key; });
    defaults.setObject(token, "DEVICETOKEN");
    defaults.setObject(1, "count");
    // Both keys are announced even though nothing is written.
    EXPECT_EQ(announced, QStringList({"DEVICETOKEN", "count"}));
    EXPECT_EQ(kit::UserDefaults(path).stringForKey("marker"), "left alone");

    // The same number as text is another value, and a changed one is written.
    defaults.setObject("1", "count");
    kit::UserDefaults rewritten(path);
    EXPECT_FALSE(rewritten.objectForKey("marker").isValid());
    EXPECT_EQ(rewritten.objectForKey("count").typeId(), QMetaType::QString);
    EXPECT_EQ(rewritten.objectForKey("DEVICETOKEN").toByteArray(), token);
}

TEST(UserDefaultsTest, AnUnreadableFileStartsEmptyAndIsReplacedOnWrite)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("userdefaults.json");
    ASSERT_TRUE(testsupport::writeFile(path, "{ not json"));

    kit::UserDefaults defaults(path);
    EXPECT_FALSE(defaults.objectForKey("x").isValid());
    // The write replaces the unparsable text, as a fresh instance reading 5 shows.
    defaults.setObject(5, "x");
    EXPECT_EQ(kit::UserDefaults(path).integerForKey("x"), 5);
}

// A scratch session writes nothing and ends with the values it began with, each key that comes back
// announced once.
TEST(UserDefaultsTest, AScratchSessionLeavesTheStoreAsItWas)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("userdefaults.json");
    kit::UserDefaults defaults(path);
    defaults.setObject("kept", "a");
    defaults.setObject("old", "b");
    const QByteArray onDisk = fileBytes(path);

    QStringList announced;
    QObject::connect(&defaults, &kit::UserDefaults::changed, [&](const QString& key) { announced << key; });
    defaults.beginScratch();
    defaults.setObject("new", "b");
    defaults.removeObject("a");
    defaults.setObject("2024-01-01T00:00:00", "siginTime");
    // A nested begin takes no new snapshot, so ending restores what the store held before the
    // outer begin.
    defaults.beginScratch();   // nested: still the first session's values at the end
    defaults.setObject("again", "b");
    EXPECT_EQ(defaults.stringForKey("b"), "again");
    // Neither the file bytes nor a fresh reader see any scratch change.
    EXPECT_EQ(fileBytes(path), onDisk);
    EXPECT_EQ(kit::UserDefaults(path).stringForKey("b"), "old");

    announced.clear();
    defaults.endScratch();
    EXPECT_FALSE(defaults.isScratch());
    EXPECT_EQ(defaults.stringForKey("a"), "kept");
    EXPECT_EQ(defaults.stringForKey("b"), "old");
    EXPECT_FALSE(defaults.objectForKey("siginTime").isValid());
    // Sorted because the announcement order is not part of the contract being checked.
    announced.sort();
    EXPECT_EQ(announced, QStringList({"a", "b", "siginTime"}));
    EXPECT_EQ(fileBytes(path), onDisk);
    // Afterwards changes are written again.
    defaults.setObject("later", "b");
    EXPECT_EQ(kit::UserDefaults(path).stringForKey("b"), "later");
}

TEST(UserDefaultsTest, TheApplicationsSettingsFolderIsTheUsersAlone)
{
    // The shared instance writes to the real application settings file, so the test key is removed
    // again at the end.
    kit::UserDefaults& standard = kit::UserDefaults::standard();
    standard.setObject("1", "UserDefaultsTest");
    // The set comes first so that the settings folder surely exists before its mode is read.
    EXPECT_EQ(testsupport::permissions(QFileInfo(standard.filePath()).path()), 0700u);
    standard.removeObject("UserDefaultsTest");
}

} // namespace UserDefaultsTestCases
