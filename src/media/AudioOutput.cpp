#include "media/AudioOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <algorithm>
#include <cstring>

namespace media {

namespace AudioOutputDetail {

// The sink's view of the ring.
class RingDevice : public QIODevice {
public:
    explicit RingDevice(std::shared_ptr<AudioRing> ring, QObject* parent) : QIODevice(parent), m_ring(std::move(ring)) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 1 << 16; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qsizetype n = m_ring->read(data, qsizetype(maxSize));
        std::memset(data + n, 0, size_t(maxSize - n)); // silence while the stream catches up
        return maxSize;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<AudioRing> m_ring;
};

} // namespace AudioOutputDetail

void AudioRing::write(const char* data, qsizetype size)
{
    std::lock_guard lock(m_mutex);
    m_bytes.append(data, size);
    if (m_bytes.size() > m_capacity) {
        qsizetype drop = m_bytes.size() - m_capacity;
        drop -= drop % 4; // whole sample frames
        m_bytes.remove(0, drop);
    }
}

qsizetype AudioRing::read(char* data, qsizetype size)
{
    std::lock_guard lock(m_mutex);
    const qsizetype n = std::min(size, m_bytes.size());
    std::memcpy(data, m_bytes.constData(), size_t(n));
    m_bytes.remove(0, n);
    return n;
}

void AudioRing::clear()
{
    std::lock_guard lock(m_mutex);
    m_bytes.clear();
}

std::unique_ptr<AudioOutput> AudioOutput::create(QObject* parent)
{
    if (!qEnvironmentVariableIsEmpty("DISABLE_SOUND"))
        return nullptr;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return nullptr;
    const QAudioFormat preferred = device.preferredFormat();
    const int rate = preferred.sampleRate() > 0 ? preferred.sampleRate() : 48000;
    return std::unique_ptr<AudioOutput>(new AudioOutput(parent, rate, 2));
}

AudioOutput::AudioOutput(QObject* parent, int sampleRate, int channels)
    : QObject(parent), m_sampleRate(sampleRate), m_channels(channels),
      // Half a second of sound at most waits for the card.
      m_ring(std::make_shared<AudioRing>(qsizetype(sampleRate) * channels * 2 / 2))
{
}

AudioOutput::~AudioOutput()
{
    stop();
}

void AudioOutput::start()
{
    stop();
    QAudioFormat format;
    format.setSampleRate(m_sampleRate);
    format.setChannelCount(m_channels);
    format.setSampleFormat(QAudioFormat::Int16);
    m_sink = new QAudioSink(QMediaDevices::defaultAudioOutput(), format, this);
    m_device = new AudioOutputDetail::RingDevice(m_ring, this);
    m_device->open(QIODevice::ReadOnly);
    m_sink->start(m_device);
}

void AudioOutput::stop()
{
    if (m_sink) {
        m_sink->stop();
        delete m_sink;
        m_sink = nullptr;
    }
    delete m_device;
    m_device = nullptr;
    m_ring->clear();
}

} // namespace media
