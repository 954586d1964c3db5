/*
 * Reports whether Qt Multimedia lists any audio or video inputs, and makes PulseSoundOutput
 * playback streams named after the application. The effects stream is made on the first start and
 * kept, and each start wakes it.
 */
#include "kit/module/QtMultimediaBackend.h"

#include "kit/module/PulseSoundOutput.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QCoreApplication>
#include <QMediaDevices>

namespace kit {

QtMultimediaBackend::QtMultimediaBackend() = default;

QtMultimediaBackend::~QtMultimediaBackend() = default;

bool QtMultimediaBackend::hasAudioInput() const
{
    return !QMediaDevices::audioInputs().isEmpty();
}

bool QtMultimediaBackend::hasVideoInput() const
{
    return !QMediaDevices::videoInputs().isEmpty();
}

void QtMultimediaBackend::startSoundOutput(SoundSource& source)
{
    // Made once and kept: stopSoundOutput only stops it, so a later start wakes the same stream,
    // still bound to the source given first.
    if (!m_output)
        m_output = createSoundOutput(source, QByteArrayLiteral("effects"), {});
    m_output->wake();
}

void QtMultimediaBackend::stopSoundOutput()
{
    if (m_output)
        m_output->stop();
}

std::unique_ptr<SoundOutput> QtMultimediaBackend::createSoundOutput(SoundSource& source, const QByteArray& streamName,
                                                                    const QByteArray& role)
{
    return std::make_unique<PulseSoundOutput>(source, QCoreApplication::applicationName().toUtf8(), streamName, role);
}

} // namespace kit

extern "C" Q_DECL_EXPORT kit::MultimediaBackend* zuvinMultimediaBackend()
{
    static kit::QtMultimediaBackend backend;
    return &backend;
}
