/*
 * Loads an FLV clip once, splitting it into setup tags and media tags, and replays it through an
 * RTMP sender in a loop. start() marks the stream as wanted, and launch() reads the clip on first
 * use and starts the sender. The sender's callbacks carry a generation number and are queued back
 * to this object's thread. onConnected() sends the setup tags and starts the pace timer. Each
 * pace() sends every media tag due within the next kPaceMs, shifting timestamps by a loop base on
 * later passes. onEnded() stops pacing and, while the stream is still wanted, arms a one-shot
 * restart that calls launch() again.
 */
#include "devserver/DemoStream.h"

#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDemoStream, "devserver.stream", QtWarningMsg)

namespace devserver {

namespace DemoStreamDetail {

// The first tag's position comes from the header size at byte 5 plus the previous-tag size after
// it, so 13 bytes is the least a file can hold before its tags.
constexpr int kFileHeader = 9 + 4; // "FLV", version, flags, header size, then the first previous-tag size
// One type byte, a 3-byte body size, a 3-byte timestamp with one extended byte, and a 3-byte
// stream id; the body and a 4-byte trailer follow.
constexpr int kTagHeader = 11;
constexpr int kTrailer = 4;
enum TagType { Audio = 8, Video = 9, Script = 18 };

// Reads at most 4 bytes as an unsigned big-endian number: bytes 00 01 02 give 258.
quint32 bigEndian(const char* p, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

} // namespace DemoStreamDetail

DemoStream::DemoStream(const QString& clip, const QString& url, QObject* parent)
    : QObject(parent), m_clip(clip), m_url(url)
{
    // One delay per end, not a repeating retry: onEnded() arms it again after each end.
    m_restart.setSingleShot(true);
    m_restart.setInterval(kRestartMs);
    connect(&m_restart, &QTimer::timeout, this, &DemoStream::launch);
    // Repeats while publishing; each timeout sends the tags that fall due before the next one.
    m_pace.setInterval(kPaceMs);
    connect(&m_pace, &QTimer::timeout, this, &DemoStream::pace);
}

DemoStream::~DemoStream()
{
    // Clears m_wanted and ends the sender while the timers and the sender it reports to still
    // exist.
    stop();
}

DemoStream::Clip DemoStream::readClip(const QByteArray& file, QString* error)
{
    using namespace DemoStreamDetail;
    using Kind = media::RtmpSender::Kind;
    Clip clip;
    // Only the signature and the minimum length are checked; the header size then places the first
    // tag.
    if (file.size() < kFileHeader || !file.startsWith("FLV")) {
        *error = QStringLiteral("not an FLV file");
        return {};
    }
    qint64 last[2] = {-1, -1}, step[2] = {0, 0}; // per track (sound, pictures): the last timestamp and the one before
    // For a 9-byte header the first tag starts at 9 + 4 = 13.
    for (qsizetype at = bigEndian(file.constData() + 5, 4) + kTrailer; at < file.size();) {
        if (file.size() - at < kTagHeader) {
            *error = QStringLiteral("a tag cut short at byte %1").arg(at);
            return {};
        }
        const char* h = file.constData() + at;
        // The low five bits give the tag type; the bits above them are flags.
        const int type = quint8(h[0]) & 0x1f;
        const qsizetype size = bigEndian(h + 1, 3);
        // Bytes 00 01 F4 with an extended byte of 01 give 500 + 16777216 = 16777716 ms.
        const qint64 ms = qint64(bigEndian(h + 4, 3)) | (qint64(quint8(h[7])) << 24);
        // Header, body and trailer together, so each stored Tag is a complete tag that can go out
        // as it is.
        const qsizetype whole = kTagHeader + size + kTrailer;
        if (file.size() - at < whole) {
            *error = QStringLiteral("a tag cut short at byte %1").arg(at);
            return {};
        }
        const char* body = h + kTagHeader;
        // The kind starts as Header, which a script tag keeps.
        Tag tag{file.mid(at, whole), ms, Kind::Header};
        at += whole;
        bool setup = type == Script;
        if (type == Video && size >= 2) {
            // Codec id 7 sits in the low nibble; a frame type of 1 in the high nibble marks a key
            // picture.
            const bool avc = (quint8(body[0]) & 0x0f) == 7;
            if (avc && body[1] == 2)
                continue; // the end of the sequence: the stream goes on
            setup = avc && body[1] == 0; // an AVC sequence header
            tag.kind = (quint8(body[0]) >> 4) == 1 ? Kind::VideoKey : Kind::Video;
        } else if (type == Audio && size >= 2) {
            // Sound format 10 with packet type 0.
            setup = (quint8(body[0]) >> 4) == 10 && body[1] == 0; // an AAC sequence header
            tag.kind = Kind::Audio;
        } else if (!setup) {
            continue; // nothing a player can use
        }
        // Setup tags go to headers wherever they sit in the file, and are never paced.
        if (setup) {
            tag.kind = Kind::Header;
            clip.headers.append(tag);
            continue;
        }
        const int track = type == Video ? 1 : 0;
        // step keeps the gap between a track's last two timestamps, so a pass ends one frame after
        // its last one.
        if (last[track] >= 0)
            step[track] = ms - last[track];
        last[track] = ms;
        clip.media.append(tag);
    }
    // A clip with only setup tags is refused, so pace() always has a tag to look at.
    if (clip.media.isEmpty()) {
        *error = QStringLiteral("no sound or pictures");
        return {};
    }
    // A pass lasts until the next frame of its longest track would come.
    for (int t = 0; t < 2; ++t)
        if (last[t] >= 0)
            clip.loopMs = std::max(clip.loopMs, last[t] + std::max<qint64>(step[t], 1));
    // Example: pictures last at 960 ms with a 40 ms step and sound last at 980 ms with a 23 ms
    // step give loopMs = max(1000, 1003) = 1003; a track holding one tag counts a step of 1.
    return clip;
}

QByteArray DemoStream::retimed(const QByteArray& tag, qint64 ms)
{
    // Writes bits 0–23 to bytes 4–6 and bits 24–31 to byte 7, matching how readClip() reads them;
    // the tag must hold at least 8 bytes.
    QByteArray out = tag;
    char* h = out.data();
    h[4] = char((ms >> 16) & 0xff);
    h[5] = char((ms >> 8) & 0xff);
    h[6] = char(ms & 0xff);
    h[7] = char((ms >> 24) & 0xff);
    return out;
}

void DemoStream::start()
{
    // A start while already wanted does nothing; restarts after an end come from m_restart.
    if (m_wanted)
        return;
    m_wanted = true;
    launch();
}

void DemoStream::stopSoon()
{
    // With m_wanted cleared first, a report of the end that is still queued only clears state and
    // arms no restart.
    m_wanted = false;
    m_restart.stop();
    m_pace.stop();
    m_publishing = false;
    m_sender.requestStop();
}

void DemoStream::stop()
{
    stopSoon();
    m_sender.stop();
}

void DemoStream::launch()
{
    // The restart timer may already be due when the stream stops wanting.
    if (!m_wanted)
        return;
    m_publishing = false;
    m_pace.stop();
    ++m_starts;
    // Each launch takes a new generation, which the callbacks capture, so onConnected() and
    // onEnded() ignore reports from a sender started earlier.
    const int generation = ++m_generation;
    // The clip is read once; after a failed read m_clipTags stays empty and the next launch tries
    // the file again.
    if (m_clipTags.media.isEmpty()) {
        QFile file(m_clip);
        // Preset so that a failed open reports the file's error; after a successful open,
        // readClip() sets it instead.
        QString error = file.errorString();
        if (file.open(QIODevice::ReadOnly))
            m_clipTags = readClip(file.readAll(), &error);
        if (m_clipTags.media.isEmpty()) {
            // A missing or bad clip counts as an ended stream, so it is retried after kRestartMs
            // while wanted.
            onEnded(generation, QStringLiteral("the clip %1: %2").arg(m_clip, error));
            return;
        }
    }
    // The sender reports from its own thread: the reports are taken here, and those of an earlier start dropped.
    m_sender.start(m_url, kBacklogBytes,
                   {.connected = [this, generation] {
                        QMetaObject::invokeMethod(this, [this, generation] { onConnected(generation); }, Qt::QueuedConnection);
                    },
                    .disconnected = [this, generation](const QString& error) {
                        QMetaObject::invokeMethod(this, [this, generation, error] { onEnded(generation, error); },
                                                  Qt::QueuedConnection);
                    }});
}

void DemoStream::onConnected(int generation)
{
    if (generation != m_generation || !m_wanted)
        return;
    // The setup tags go out again on every connection, before any media tag.
    for (const Tag& tag : std::as_const(m_clipTags.headers))
        m_sender.send(tag.bytes, tag.kind);
    m_next = 0;
    m_loopBase = 0;
    // Timestamps restart from zero with the clock, and the first pace() sends a batch at once
    // rather than one interval later.
    m_clock.start();
    pace();
    m_pace.start();
    m_publishing = true;
    Q_EMIT publishing();
}

void DemoStream::pace()
{
    // With 250 ms elapsed, every tag whose loopBase + ms is at most 350 goes out now.
    const qint64 horizon = m_clock.elapsed() + kPaceMs;
    // media is never empty here and loopMs is at least 1, so each wrap moves the base on and the
    // loop ends.
    while (m_loopBase + m_clipTags.media.at(m_next).ms <= horizon) {
        const Tag& tag = m_clipTags.media.at(m_next);
        // The first pass goes out unchanged; on the second pass with loopMs 1003, a tag at 40 ms
        // is sent at 1043.
        m_sender.send(m_loopBase == 0 ? tag.bytes : retimed(tag.bytes, m_loopBase + tag.ms), tag.kind);
        if (++m_next == m_clipTags.media.size()) {
            m_next = 0;
            m_loopBase += m_clipTags.loopMs;
        }
    }
}

void DemoStream::onEnded(int generation, const QString& error)
{
    // A report from an earlier start is ignored entirely.
    if (generation != m_generation)
        return;
    // State is cleared even when the stream is no longer wanted; only the restart depends on
    // m_wanted.
    m_publishing = false;
    m_pace.stop();
    if (!m_wanted)
        return;
    // The address carries the room's publish key: the clip names the stream.
    qCWarning(lcDemoStream).noquote() << "the stream of" << m_clip << "ended; starting again." << error;
    m_restart.start();
}

} // namespace devserver
