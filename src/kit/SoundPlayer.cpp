/*
 * Resolves sound names to files, decodes them once through a bounded cache and queues them on the
 * process's single mixer. It starts the backend's sound output when a sound is queued. Signals
 * report each request that found a file, whether or not it is heard. The cache has no lock and is
 * used only by the caller's thread.
 */
#include "kit/SoundPlayer.h"

#include "kit/Log.h"
#include "kit/Multimedia.h"
#include "kit/MultimediaBackend.h"
#include "kit/Resources.h"
#include "kit/SoundClip.h"

#include <QDir>
#include <QFileInfo>

namespace kit {

SoundPlayer& SoundPlayer::shared()
{
    // Never deleted, so the player and its mixer stay valid until the process ends.
    static SoundPlayer* player = new SoundPlayer;
    return *player;
}

SoundPlayer::SoundPlayer() = default;

bool SoundPlayer::disabledByEnvironment()
{
    // Only presence counts: an empty value also disables sound.
    return qEnvironmentVariableIsSet("DISABLE_SOUND");
}

QString SoundPlayer::soundPath(const QString& nameOrPath)
{
    if (nameOrPath.isEmpty())
        return {};
    if (QDir::isAbsolutePath(nameOrPath)) {
        const QFileInfo info(nameOrPath);
        if (info.isFile())
            return info.absoluteFilePath();
        // A missing absolute ".mp3" path falls back to the same base name with ".wav" in the same
        // folder, so "/a/Deal.mp3" finds "/a/Deal.wav".
        if (info.suffix().compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0) {
            const QFileInfo wav(info.dir().filePath(info.completeBaseName() + QStringLiteral(".wav")));
            if (wav.isFile())
                return wav.absoluteFilePath();
        }
        return {};
    }
    return resourcePath(nameOrPath);
}

bool SoundPlayer::isAudible() const
{
    if (disabledByEnvironment())
        return false;
    // The backend check is made once and cached. The environment is read on every call.
    if (m_audible < 0)
        m_audible = Multimedia::backend() ? 1 : 0;
    return m_audible == 1;
}

std::shared_ptr<const SoundClip> SoundPlayer::clip(const QString& path)
{
    // Failed loads are cached as null too, so a bad file warns once until it is evicted.
    const auto known = m_clips.constFind(path);
    if (known != m_clips.constEnd())
        return *known;
    // Evicts in insertion order. Hits do not move a path to the back.
    if (m_clipOrder.size() >= kMaxClips)
        m_clips.remove(m_clipOrder.takeFirst());
    std::shared_ptr<const SoundClip> clip = SoundClip::load(path, SoundSource::kSampleRate);
    if (!clip)
        logWarning(QStringLiteral("SoundPlayer | load | not a sound this player plays: %1").arg(path));
    m_clips.insert(path, clip);
    m_clipOrder.append(path);
    return clip;
}

bool SoundPlayer::play(const QString& nameOrPath, bool asMusic)
{
    const QString path = soundPath(nameOrPath);
    if (path.isEmpty())
        return false;
    // Signals go out before the audibility check, so silent runs still report requests.
    if (asMusic)
        Q_EMIT musicStarted(path);
    else
        Q_EMIT effectPlayed(path);
    if (!isAudible())
        return true;
    std::shared_ptr<const SoundClip> sound = clip(path);
    // The file exists but does not decode: this still counts as played.
    if (!sound)
        return true;
    if (asMusic)
        m_mixer.playMusic(std::move(sound));
    else
        m_mixer.playEffect(std::move(sound));
    // The voice is queued before the output is started.
    if (MultimediaBackend* backend = Multimedia::backend())
        backend->startSoundOutput(m_mixer);
    return true;
}

bool SoundPlayer::playEffect(const QString& nameOrPath)
{
    return play(nameOrPath, false);
}

bool SoundPlayer::playMusic(const QString& nameOrPath)
{
    return play(nameOrPath, true);
}

void SoundPlayer::stopAll()
{
    m_mixer.stopAll();
    // A process that never played a sound has no output to stop: the module stays unloaded.
    if (Multimedia::isLoaded()) {
        if (MultimediaBackend* backend = Multimedia::backend())
            backend->stopSoundOutput();
    }
    Q_EMIT stoppedAll();
}

void SoundPlayer::vibrate()
{
    Q_EMIT vibrated(); // no vibration motor on this platform
}

} // namespace kit
