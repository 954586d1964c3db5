#include "kit/module/QtMultimediaBackend.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace kit {

bool QtMultimediaBackend::hasAudioOutput() const
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

bool QtMultimediaBackend::hasAudioInput() const
{
    return !QMediaDevices::audioInputs().isEmpty();
}

bool QtMultimediaBackend::hasVideoInput() const
{
    return !QMediaDevices::videoInputs().isEmpty();
}

QObject* QtMultimediaBackend::createSound(const QString& path, QObject* parent)
{
    auto* sound = new QSoundEffect(parent);
    sound->setSource(QUrl::fromLocalFile(path));
    QObject::connect(sound, &QSoundEffect::statusChanged, sound, [sound] {
        if (sound->status() == QSoundEffect::Error)
            sound->deleteLater();
    });
    QObject::connect(sound, &QSoundEffect::playingChanged, sound, [sound] {
        if (!sound->isPlaying() && sound->status() == QSoundEffect::Ready)
            sound->deleteLater();
    });
    return sound;
}

} // namespace kit

extern "C" Q_DECL_EXPORT kit::MultimediaBackend* zuvinMultimediaBackend()
{
    static kit::QtMultimediaBackend backend;
    return &backend;
}
