/*
 * Checks that the sound switch behind RPSoundPlayer starts on, is stored in the shared
 * UserDefaults file when turned off, and gates effects and music, and that every picture and sound
 * the application names resolves to a resource of the expected point size. The SoundSetting
 * fixture removes the stored key after each test, so every test starts from the default. The
 * gating test counts kit::SoundPlayer's effectPlayed and musicStarted signals with QSignalSpy, so
 * it sees what the player was asked to play, not what was heard.
 */
#include "Utils/RPSoundPlayer.h"

#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Resources.h"
#include "kit/SoundPlayer.h"
#include "kit/UserDefaults.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace SoundAndAssetsTestCases {

class SoundSetting : public ::testing::Test {
protected:
    // Removing the key, rather than storing true, returns the store to one that never saw the
    // switch. The first assertion of each test depends on that.
    void TearDown() override { kit::UserDefaults::standard().removeObject(RPSoundPlayer::kSoundDisableSetting); }
};

TEST_F(SoundSetting, IsOnUntilSwitchedOffAndStaysOffAcrossARestart)
{
    // With no stored key, enable() reports on.
    EXPECT_TRUE(RPSoundPlayer::enable());
    RPSoundPlayer::setEnable(false);
    EXPECT_FALSE(RPSoundPlayer::enable());
    // A fresh store on the same file: what the next launch reads.
    kit::UserDefaults reread(kit::UserDefaults::standard().filePath());
    // The key records the off state, so setEnable(false) stores true under kSoundDisableSetting.
    EXPECT_TRUE(reread.boolForKey(RPSoundPlayer::kSoundDisableSetting));
    RPSoundPlayer::setEnable(true);
    EXPECT_TRUE(RPSoundPlayer::enable());
}

TEST_F(SoundSetting, GatesEffectsAndMusic)
{
    kit::SoundPlayer& player = kit::SoundPlayer::shared();
    QSignalSpy effects(&player, &kit::SoundPlayer::effectPlayed);
    QSignalSpy music(&player, &kit::SoundPlayer::musicStarted);

    // The test environment has DISABLE_SOUND: the plain call plays nothing, the folder call ignores both
    // the setting and the environment (the player itself stays silent).
    ASSERT_TRUE(qEnvironmentVariableIsSet("DISABLE_SOUND"));
    RPSoundPlayer::playSystemSound("DealSound.mp3");
    EXPECT_EQ(effects.count(), 0);
    RPSoundPlayer::setEnable(false);
    // The overload that takes a folder (here an empty one) plays even though the setting was just
    // turned off. The emitted path ends in .wav although .mp3 was named, so the lookup changes the
    // extension.
    RPSoundPlayer::playSystemSound("DealSound.mp3", QString());
    ASSERT_EQ(effects.count(), 1);
    EXPECT_TRUE(effects.at(0).at(0).toString().endsWith("DealSound.wav"));

    // Music is gated by the setting alone: with it off nothing starts, and after setEnable(true)
    // one start is seen although DISABLE_SOUND is still set.
    RPSoundPlayer::playBackgroundMusic("SpinSound.mp3");
    EXPECT_EQ(music.count(), 0);
    RPSoundPlayer::setEnable(true);
    RPSoundPlayer::playBackgroundMusic("SpinSound.mp3");
    EXPECT_EQ(music.count(), 1);
    // Ends the music started above before the missing-file case.
    RPSoundPlayer::stopAll();

    // A name with no file emits nothing: the count stays at the one effect from earlier, and the
    // path lookup returns empty text.
    RPSoundPlayer::playSystemSound("NoSuchSound.mp3", QString());
    EXPECT_EQ(effects.count(), 1);
    EXPECT_TRUE(RPSoundPlayer::soundFileFullPath("NoSuchSound.mp3", QString()).isEmpty());
}

// Every picture and sound the application names is generated and found under the name it uses.
TEST(Assets, NamedResourcesExist)
{
    QStringList names{
        "LaunchImage-700@2x.png", "LaunchImage-700-568h@2x.png", "LaunchImage-800-667h@2x.png",
        "LaunchImage-800-Portrait-736h@3x.png", "temp_userImg", "v2_no_msg", "segment_asc_icon",
        "segment_desc_icon", "send_present_nor", "send_present_sec", "getMoney_img_nor", "getMoney_img_sec",
    };
    // Adds guide-1 to guide-5.
    for (int i = 1; i <= 5; ++i)
        names << QStringLiteral("guide-%1").arg(i);
    // Adds two names for each of the four tabs, eight in all.
    for (const char* tab : {"home", "rank", "lj", "mine"})
        names << QStringLiteral("tab-%1-normal").arg(tab) << QStringLiteral("tab-%1-selected").arg(tab);
    for (int level = 1; level <= 12; ++level)
        names << QStringLiteral("lv%1").arg(level);
    // Adds the animation frames 0 to 17, eighteen files.
    for (int frame = 0; frame < 18; ++frame)
        names << QStringLiteral("app_logo_animation_%1.png").arg(frame);
    for (const char* sound : {"DealSound", "FightingSound", "BeginGuessSound", "GuessSuccessSound", "GuessNoSound",
                              "FlyGoldSound", "FlushSound", "FlyGoldSeriaSound", "SpinSound", "SportsCarSound",
                              "ShipSound", "WaterSound", "RoseSound", "RedPocketSound", "RingSound"})
        names << QStringLiteral("%1.mp3").arg(sound);
    // Streams the name, so a failure says which resource is missing.
    for (const QString& name : names)
        EXPECT_FALSE(kit::resourcePath(name).isEmpty()) << name.toStdString();
}

// Pictures measure in points whatever their pixel density.
TEST(Assets, PicturesMeasureInPoints)
{
    const struct {
        const char* name;
        QSizeF points;
    } cases[] = {
        {"LaunchImage-800-667h@2x.png", {375, 667}},
        {"LaunchImage-800-Portrait-736h@3x.png", {414, 736}},
        {"guide-1", {375, 667}},
        {"lv3", {22, 12}},
        {"tab-home-selected", {30, 30}},
    };
    // guide-1 has no density suffix, yet it is expected at the same 375 x 667 points as the @2x
    // launch picture.
    for (const auto& c : cases)
        EXPECT_EQ(kit::ImageView::pointSize(kit::ImageCache::imageNamed(c.name)), c.points) << c.name;
}

} // namespace SoundAndAssetsTestCases
