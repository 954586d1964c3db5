#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QObject>

#include <memory>
#include <mutex>

class QAudioSink;

namespace media {

// Interleaved 16-bit samples waiting for the sound card; written by the decoding thread, read by the
// audio sink. Holds at most `capacity` bytes: a writer that runs ahead drops the oldest sound, a
// reader that runs dry gets silence, so the sink never stalls a live stream.
class AudioRing {
public:
    explicit AudioRing(qsizetype capacity) : m_capacity(capacity) {}
    void write(const char* data, qsizetype size);
    qsizetype read(char* data, qsizetype size);
    void clear();

private:
    std::mutex m_mutex;
    QByteArray m_bytes;
    qsizetype m_capacity;
};

// Plays what the ring holds through the default audio output (Qt Multimedia, pull mode).
// Lives on the thread that made it.
class AudioOutput : public QObject {
    Q_OBJECT
public:
    // Null when sound is off: DISABLE_SOUND is set or there is no audio output device.
    static std::unique_ptr<AudioOutput> create(QObject* parent = nullptr);
    ~AudioOutput() override;

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    std::shared_ptr<AudioRing> ring() const { return m_ring; }

    void start();
    void stop();

private:
    AudioOutput(QObject* parent, int sampleRate, int channels);

    int m_sampleRate;
    int m_channels;
    std::shared_ptr<AudioRing> m_ring;
    QAudioSink* m_sink = nullptr;
    QIODevice* m_device = nullptr;
};

} // namespace media
