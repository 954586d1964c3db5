#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QList>

namespace kit {

// Plays the application's sound files (generated WAV files; a named ".mp3" finds the ".wav" of the same
// base name, see resourcePath). Effects overlap, each call plays its own sound; one music track plays at a
// time. Silent, but still reporting what it was asked to play, when the environment has DISABLE_SOUND or
// the machine has no audio output (or the multimedia module, kit::Multimedia, is missing). Never blocks; a
// missing file plays nothing and is no error.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    static SoundPlayer& shared();

    // A resource name ("DealSound.mp3") or a file path; empty when there is no such file.
    static QString soundPath(const QString& nameOrPath);
    static bool disabledByEnvironment();

    // Plays a short effect; false when the file is missing.
    bool playEffect(const QString& nameOrPath);
    // Plays the file once as the music track, replacing the one playing; false when the file is missing.
    bool playMusic(const QString& nameOrPath);
    void stopAll();
    void vibrate();

    // Whether sounds reach an audio output (no DISABLE_SOUND, an output device exists).
    bool isAudible() const;

Q_SIGNALS:
    void effectPlayed(const QString& path);
    void musicStarted(const QString& path);
    void stoppedAll();
    void vibrated();

private:
    SoundPlayer();
    // A sound of the multimedia module (slots play() and stop(); it goes once it has played).
    QObject* makeSound(const QString& path);

    mutable int m_audible = -1; // -1: not checked yet
    QList<QPointer<QObject>> m_effects;
    QPointer<QObject> m_music;
};

} // namespace kit
