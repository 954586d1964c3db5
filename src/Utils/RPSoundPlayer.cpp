/*
 * Plays resource sound files and one music track through the shared kit sound player, switched by
 * a stored setting that records sound being off. The one-argument playSystemSound and
 * playBackgroundMusic check enable(). The two-argument overload, vibrate and stopAll do not check
 * it.
 */
#include "Utils/RPSoundPlayer.h"

#include "kit/Resources.h"
#include "kit/SoundPlayer.h"
#include "kit/UserDefaults.h"

bool RPSoundPlayer::enable()
{
    return !kit::UserDefaults::standard().boolForKey(kSoundDisableSetting);
}

void RPSoundPlayer::setEnable(bool enabled)
{
    kit::UserDefaults::standard().setObject(!enabled, kSoundDisableSetting);
}

void RPSoundPlayer::playSystemSound(const QString& fileName)
{
    // The DISABLE_SOUND environment test applies only here. Background music ignores it.
    if (enable() && !qEnvironmentVariableIsSet("DISABLE_SOUND"))
        playSystemSound(fileName, QString());
}

void RPSoundPlayer::playSystemSound(const QString& fileName, const QString& bundleName)
{
    const QString path = soundFileFullPath(fileName, bundleName);
    if (!path.isEmpty())
        kit::SoundPlayer::shared().playEffect(path);
}

QString RPSoundPlayer::soundFileFullPath(const QString& fileName, const QString& bundleName)
{
    if (fileName.isEmpty())
        return {};
    // An empty bundle name looks the file up at the top of the resources. Otherwise the two are
    // joined with a slash: bundle "fx" and file "a.wav" resolve "fx/a.wav".
    return kit::resourcePath(bundleName.isEmpty() ? fileName : QStringLiteral("%1/%2").arg(bundleName, fileName));
}

void RPSoundPlayer::playSystemSoundByID(int soundId)
{
    if (soundId == kVibrateSoundId)
        kit::SoundPlayer::shared().vibrate();
}

void RPSoundPlayer::vibrate()
{
    playSystemSoundByID(kVibrateSoundId);
}

void RPSoundPlayer::playBackgroundMusic(const QString& fileName)
{
    if (!enable())
        return;
    const QString path = soundFileFullPath(fileName, QString());
    if (!path.isEmpty())
        kit::SoundPlayer::shared().playMusic(path);
}

void RPSoundPlayer::stopAll()
{
    kit::SoundPlayer::shared().stopAll();
}
