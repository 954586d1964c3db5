#pragma once
#include "sfs/Codec.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace sfs {

// Cuts a byte stream into frames: header byte, 2- or 4-byte length (bytes may come in any fragments,
// even inside the length), payload, then inflates compressed payloads. Bytes are buffered only up to
// one frame of at most maxFrameSize; a longer announced length is a fatal error before any of it is
// buffered. Memory follows the bytes received: an announced length reserves nothing, the buffer grows no
// further than the end of the frame under way, and a large buffer is given back once it is mostly read.
class FrameReader {
public:
    // Limit while the peer's maximum message size is not known.
    static constexpr qsizetype kDefaultMaxFrameSize = 16 * 1024 * 1024;

    enum class Result {
        NeedMore, // no complete frame buffered
        Frame,    // payload() holds the next frame's payload (decompressed)
        Dropped,  // a frame was read but its payload is unusable (errorString()); the stream goes on
        Fatal,    // the stream can't go on (errorString()); the link must close
    };

    void setMaxFrameSize(qsizetype size) { m_maxFrameSize = size; }
    qsizetype maxFrameSize() const { return m_maxFrameSize; }
    // Limit on a compressed frame's inflated payload (Codec::kMaxInflatedSize unless set); a frame that
    // inflates beyond it is fatal, and inflating stops there.
    void setMaxInflatedSize(qsizetype size) { m_maxInflatedSize = size; }
    qsizetype maxInflatedSize() const { return m_maxInflatedSize; }

    // Appends received bytes. Invalidates the last payload().
    void append(QByteArrayView data);
    // The memory the buffer would hold after appending that many bytes (bufferCapacity() once they are).
    qsizetype capacityAfter(qsizetype incoming) const;
    // Reads the next frame from the buffered bytes. After Fatal every later call returns Fatal.
    Result next();

    // The payload of the last Frame, valid until the next append() or next().
    QByteArrayView payload() const { return m_payload; }
    // Whether the last frame came compressed.
    bool wasCompressed() const { return m_compressed; }
    // Size of the last frame on the wire (header, length and payload).
    qsizetype frameSize() const { return m_frameSize; }
    QString errorString() const { return m_error; }

    qsizetype bufferedBytes() const { return m_buffer.size() - m_pos; }
    // Memory held for buffered bytes.
    qsizetype bufferCapacity() const { return m_buffer.capacity(); }
    void reset();

private:
    // Buffers up to this size are kept however little of them is in use.
    static constexpr qsizetype kKeptCapacity = 64 * 1024;

    Result fail(const QString& message);
    // Whether the buffer stays as it is for that many unread bytes.
    bool keepsBuffer(qsizetype needed) const;
    // The bytes from the read position to the end of the frame under way; -1 while its length is not in.
    qsizetype frameEnd() const;

    QByteArray m_buffer;
    qsizetype m_pos = 0;
    QByteArray m_inflated;
    QByteArrayView m_payload;
    bool m_compressed = false;
    bool m_failed = false;
    qsizetype m_frameSize = 0;
    qsizetype m_maxFrameSize = kDefaultMaxFrameSize;
    qsizetype m_maxInflatedSize = Codec::kMaxInflatedSize;
    QString m_error;
};

} // namespace sfs
