#pragma once
#include <QString>

// The application's sound effects and its one music track, with the on/off setting of the user.
class RPSoundPlayer {
public:
    // User-defaults key: true means sound is off; missing means on.
    static inline const QString kSoundDisableSetting = QStringLiteral("SOUND_DISABLE_SETTING");
    // System sound id of the vibration.
    static constexpr int kVibrateSoundId = 4095;

    // True unless the setting says sound is off.
    static bool enable();
    // Stores the opposite under the setting (written to disk at once).
    static void setEnable(bool enabled);

    // Plays a sound file of the resources (name with extension), only when sound is enabled and the process
    // environment has no DISABLE_SOUND. Calls in quick succession overlap.
    static void playSystemSound(const QString& fileName);
    // Plays the file from a resource folder (or the resources themselves for an empty folder), with no test
    // of the setting. A missing file plays nothing.
    static void playSystemSound(const QString& fileName, const QString& bundleName);
    // The file's path: "<folder>/<file>" or "<file>" among the resources; empty when it does not exist.
    static QString soundFileFullPath(const QString& fileName, const QString& bundleName);
    // The vibration for kVibrateSoundId; this machine has no other system sounds.
    static void playSystemSoundByID(int soundId);
    static void vibrate();
    // When sound is enabled, plays the file once as the music track.
    static void playBackgroundMusic(const QString& fileName);
    // Stops the music track and every effect.
    static void stopAll();
};
