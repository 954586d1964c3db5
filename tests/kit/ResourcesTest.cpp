/*
 * Points the asset folder at a temporary one and tests name lookup and sound playback.
 * resourcePath takes a name with or without its extension, or with a subfolder. It falls back from
 * a missing .mp3 to the .wav beside it and returns an empty string for unknown names, names
 * leaving the folder, empty names and absolute paths. SoundPlayer still reports each play through
 * its signals while the environment keeps it silent.
 */
#include "kit/Resources.h"
#include "kit/SoundPlayer.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ResourcesTestCases {

// Points the asset folder at a temporary one holding a picture and a sound.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = qgetenv("ZUVIN_ASSETS");
        // The files are created empty, since lookup only needs them to exist; mkpath first creates
        // the "gift" subfolder.
        for (const char* name : {"lv3.png", "DealSound.wav", "gift/rose_1.png"}) {
            QDir(dir.path()).mkpath(QFileInfo(QDir(dir.path()).filePath(name)).path());
            QFile file(QDir(dir.path()).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        qputenv("ZUVIN_ASSETS", dir.path().toUtf8());
    }
    void TearDown() override
    {
        if (m_previous.isEmpty())
            qunsetenv("ZUVIN_ASSETS");
        else
            qputenv("ZUVIN_ASSETS", m_previous);
    }
    // The absolute path that resourcePath is expected to return for a file in the temporary
    // folder.
    QString asset(const QString& name) const { return QFileInfo(QDir(dir.path()).filePath(name)).absoluteFilePath(); }

    QTemporaryDir dir;
    QByteArray m_previous;
};

TEST_F(ResourcesTest, FindsNamedResourcesAndNothingElse)
{
    EXPECT_EQ(kit::assetsDir(), dir.path());
    struct Case {
        const char* name;
        const char* found; // empty: none
    };
    const Case cases[] = {
        {"lv3", "lv3.png"},         {"lv3.png", "lv3.png"},       {"DealSound.mp3", "DealSound.wav"},
        {"DealSound", "DealSound.wav"}, {"gift/rose_1", "gift/rose_1.png"}, {"lv12", ""},
        {"ShipSound.mp3", ""},      {"../lv3.png", ""},           {"", ""},
    };
    for (const Case& c : cases) {
        // An empty expected name means resourcePath must return a null QString.
        const QString expected = *c.found ? asset(c.found) : QString();
        EXPECT_EQ(kit::resourcePath(c.name), expected) << c.name;
    }
    EXPECT_EQ(kit::resourcePath(asset("lv3.png")), QString()); // absolute paths are not resource names
}

TEST_F(ResourcesTest, SoundPlayerReportsPlaysButStaysSilentWhenDisabled)
{
    ASSERT_TRUE(kit::SoundPlayer::disabledByEnvironment()); // the test harness turns sound off
    kit::SoundPlayer& player = kit::SoundPlayer::shared();
    EXPECT_FALSE(player.isAudible());
    QSignalSpy effects(&player, &kit::SoundPlayer::effectPlayed);
    QSignalSpy music(&player, &kit::SoundPlayer::musicStarted);

    // No DealSound.mp3 exists, so both calls resolve to the .wav and report its path; ShipSound
    // has neither form, so it returns false without a signal, giving two effects.
    EXPECT_TRUE(player.playEffect("DealSound.mp3"));
    EXPECT_TRUE(player.playEffect(asset("DealSound.mp3"))); // a file path: the .wav beside it
    EXPECT_FALSE(player.playEffect("ShipSound.mp3"));
    // playMusic reports success and emits musicStarted once even though nothing is audible.
    EXPECT_TRUE(player.playMusic("DealSound.mp3"));
    player.stopAll();

    ASSERT_EQ(effects.count(), 2);
    EXPECT_EQ(effects.at(0).at(0).toString(), asset("DealSound.wav"));
    EXPECT_EQ(effects.at(1).at(0).toString(), asset("DealSound.wav"));
    EXPECT_EQ(music.count(), 1);
}

} // namespace ResourcesTestCases
