#include "kit/SoundPlayer.h"

#include "kit/Multimedia.h"
#include "kit/MultimediaBackend.h"
#include "kit/Resources.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

namespace kit {

namespace SoundPlayerDetail {
// Effects beyond this many at once are not started (a burst of identical effects adds nothing audible).
constexpr int kMaxEffects = 16;
} // namespace SoundPlayerDetail

SoundPlayer& SoundPlayer::shared()
{
    static SoundPlayer* player = new SoundPlayer;
    return *player;
}

SoundPlayer::SoundPlayer() = default;

bool SoundPlayer::disabledByEnvironment()
{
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
    if (m_audible < 0) {
        const MultimediaBackend* backend = Multimedia::backend();
        m_audible = backend && backend->hasAudioOutput() ? 1 : 0;
    }
    return m_audible == 1;
}

QObject* SoundPlayer::makeSound(const QString& path)
{
    MultimediaBackend* backend = Multimedia::backend();
    return backend ? backend->createSound(path, this) : nullptr;
}

bool SoundPlayer::playEffect(const QString& nameOrPath)
{
    const QString path = soundPath(nameOrPath);
    if (path.isEmpty())
        return false;
    Q_EMIT effectPlayed(path);
    if (!isAudible())
        return true;
    m_effects.removeAll(QPointer<QObject>());
    if (m_effects.size() >= SoundPlayerDetail::kMaxEffects)
        return true;
    QObject* sound = makeSound(path);
    if (!sound)
        return true;
    m_effects.append(sound);
    QMetaObject::invokeMethod(sound, "play"); // starts once loaded
    return true;
}

bool SoundPlayer::playMusic(const QString& nameOrPath)
{
    const QString path = soundPath(nameOrPath);
    if (path.isEmpty())
        return false;
    if (m_music) {
        QMetaObject::invokeMethod(m_music, "stop");
        m_music->deleteLater();
    }
    Q_EMIT musicStarted(path);
    if (!isAudible())
        return true;
    m_music = makeSound(path);
    if (m_music)
        QMetaObject::invokeMethod(m_music, "play");
    return true;
}

void SoundPlayer::stopAll()
{
    if (m_music) {
        QMetaObject::invokeMethod(m_music, "stop");
        m_music->deleteLater();
    }
    for (const auto& effect : m_effects) {
        if (effect) {
            QMetaObject::invokeMethod(effect, "stop");
            effect->deleteLater();
        }
    }
    m_effects.clear();
    Q_EMIT stoppedAll();
}

void SoundPlayer::vibrate()
{
    Q_EMIT vibrated(); // no vibration motor on this platform
}

} // namespace kit
