#pragma once
#include "kit/SoundMixer.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace kit {

class SoundClip;

// Plays the application's sound files (generated WAV files; a named ".mp3" finds the ".wav" of the same
// base name, see resourcePath). Each file is decoded once and kept; every sound is mixed (kit::SoundMixer)
// into the one sound output of the process, which the multimedia module (kit::Multimedia) keeps for the
// process's life: effects overlap, one music track plays at a time. Silent, but still reporting what it was
// asked to play, when the environment has DISABLE_SOUND, the module is missing, or there is no sound server
// (the output comes back with the server). Never blocks; a missing or unreadable file plays nothing and is no
// error. Main thread.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    // Decoded files kept at most; beyond, the oldest is decoded again when next played.
    static constexpr int kMaxClips = 64;

    static SoundPlayer& shared();

    // A resource name ("DealSound.mp3") or a file path; empty when there is no such file.
    static QString soundPath(const QString& nameOrPath);
    static bool disabledByEnvironment();

    // Plays a short effect; false when the file is missing.
    bool playEffect(const QString& nameOrPath);
    // Plays the file once as the music track, replacing the one playing; false when the file is missing.
    bool playMusic(const QString& nameOrPath);
    // Stops every sound and lets the sound server go until the next sound.
    void stopAll();
    void vibrate();

    // Whether sounds go to the sound output (no DISABLE_SOUND, the multimedia module is there).
    bool isAudible() const;

Q_SIGNALS:
    void effectPlayed(const QString& path);
    void musicStarted(const QString& path);
    void stoppedAll();
    void vibrated();

private:
    SoundPlayer();
    // The decoded file, read on its first play; null when it is not a clip.
    std::shared_ptr<const SoundClip> clip(const QString& path);
    // Reports the sound, then mixes it in as an effect or as the music track.
    bool play(const QString& nameOrPath, bool asMusic);

    mutable int m_audible = -1; // -1: not checked yet
    SoundMixer m_mixer;
    QHash<QString, std::shared_ptr<const SoundClip>> m_clips;
    QList<QString> m_clipOrder; // oldest first
};

} // namespace kit
