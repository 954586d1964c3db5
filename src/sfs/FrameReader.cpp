/*
 * Splits a byte stream into frames: append buffers incoming bytes, and each call to next yields
 * one frame's payload, asks for more bytes, reports a dropped frame, or fails for good. A frame is
 * a header byte, a two- or four-byte big-endian length and the payload, which is inflated into a
 * separate buffer when compressed. The payload view points into the reader's own buffers and is
 * cleared by the next append or next call, so it must be used before either. After a fatal result
 * the reader stays failed until reset.
 */
#include "sfs/FrameReader.h"
#include "sfs/Codec.h"
#include <QtEndian>
#include <cstring>

namespace sfs {

void FrameReader::append(QByteArrayView data)
{
    // The previous payload may point into the buffer that is about to move, so it is dropped
    // first.
    m_payload = QByteArrayView();
    if (m_failed)
        return;
    // What was consumed goes before more is buffered, so the buffer holds at most about one frame.
    const qsizetype unread = m_buffer.size() - m_pos;
    // Either a fresh buffer sized by capacityAfter replaces the old one, or the unread bytes slide
    // to the front of the kept one.
    if (!keepsBuffer(unread + data.size())) {
        QByteArray buffer;
        buffer.reserve(capacityAfter(data.size()));
        buffer.append(m_buffer.constData() + m_pos, unread);
        m_buffer.swap(buffer);
    } else if (m_pos > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_pos, size_t(unread));
        m_buffer.truncate(unread);
    }
    m_pos = 0;
    m_buffer.append(data.data(), data.size());
}

bool FrameReader::keepsBuffer(qsizetype needed) const
{
    const qsizetype capacity = m_buffer.capacity();
    // The buffer is kept when it already fits and is either small or at least half used. For
    // example, a capacity of 1000 with 600 bytes needed is kept, since 1000 ≤ 1200.
    return needed <= capacity && (capacity <= kKeptCapacity || capacity <= 2 * needed);
}

qsizetype FrameReader::capacityAfter(qsizetype incoming) const
{
    const qsizetype needed = m_buffer.size() - m_pos + incoming;
    if (keepsBuffer(needed))
        return m_buffer.capacity();
    if (needed <= m_buffer.capacity())
        return needed; // mostly read: a buffer of what is left
    // Growing: at least twice as large, not beyond the end of the frame under way.
    const qsizetype end = frameEnd();
    const qsizetype doubled = qMax(needed, 2 * m_buffer.capacity());
    // With a capacity of 100, 150 bytes needed and a frame ending at 180, the result is min(200,
    // 180) = 180. With no readable header, the doubled size is used.
    return end > 0 ? qMin(doubled, qMax(needed, end)) : doubled;
}

qsizetype FrameReader::frameEnd() const
{
    const qsizetype avail = m_buffer.size() - m_pos;
    if (avail < 1)
        return -1;
    const uchar* p = reinterpret_cast<const uchar*>(m_buffer.constData()) + m_pos;
    const qsizetype lengthBytes = (p[0] & Codec::kBigSizedBit) ? 4 : 2;
    if (avail < 1 + lengthBytes)
        return -1;
    const quint64 length = lengthBytes == 4 ? qFromBigEndian<quint32>(p + 1) : qFromBigEndian<quint16>(p + 1);
    // An announced length above the limit gives -1, so capacity is not grown for a frame that next
    // will refuse.
    return length > quint64(m_maxFrameSize) ? -1 : 1 + lengthBytes + qsizetype(length);
}

void FrameReader::reset()
{
    m_buffer.clear();
    m_pos = 0;
    m_inflated.clear();
    m_payload = QByteArrayView();
    m_compressed = false;
    m_failed = false;
    m_frameSize = 0;
    m_error.clear();
}

FrameReader::Result FrameReader::fail(const QString& message)
{
    // The flag makes append and next do nothing until reset, and clearing the buffer leaves a
    // failed reader holding no data.
    m_failed = true;
    m_error = message;
    m_buffer.clear();
    m_pos = 0;
    return Result::Fatal;
}

FrameReader::Result FrameReader::next()
{
    m_payload = QByteArrayView();
    if (m_failed)
        return Result::Fatal;
    qsizetype avail = m_buffer.size() - m_pos;
    if (avail < 1)
        return Result::NeedMore;
    const uchar* p = reinterpret_cast<const uchar*>(m_buffer.constData()) + m_pos;

    // New packet: the header byte.
    quint8 header = p[0];
    // A header without the binary bit, or with the encrypted bit, leaves the rest of the stream
    // unparseable, so the failure is fatal.
    if (!(header & Codec::kBinaryBit))
        return fail(QStringLiteral("Unexpected header byte: %1").arg(header));
    if (header & Codec::kEncryptedBit)
        return fail(QStringLiteral("Encrypted frames are not supported"));

    // Size: 2 bytes, or 4 when big-sized.
    qsizetype lengthBytes = (header & Codec::kBigSizedBit) ? 4 : 2;
    if (avail < 1 + lengthBytes)
        return Result::NeedMore;
    quint64 length = lengthBytes == 4 ? qFromBigEndian<quint32>(p + 1) : qFromBigEndian<quint16>(p + 1);
    if (length > quint64(m_maxFrameSize))
        return fail(QStringLiteral("Frame of %1 bytes exceeds the limit of %2 bytes").arg(length).arg(m_maxFrameSize));

    // Payload.
    qsizetype total = 1 + lengthBytes + qsizetype(length);
    if (avail < total)
        return Result::NeedMore; // the buffer grows with the bytes that come, not with what is announced
    QByteArrayView raw(reinterpret_cast<const char*>(p) + 1 + lengthBytes, qsizetype(length));
    // The frame is consumed before inflating, so a frame that fails to decompress is skipped and
    // the next call continues with the following frame.
    m_pos += total;
    m_frameSize = total;
    m_compressed = header & Codec::kCompressedBit;
    if (!m_compressed) {
        m_payload = raw;
        return Result::Frame;
    }
    bool overLimit = false;
    if (!Codec::decompress(raw, m_inflated, m_maxInflatedSize, &m_error, &overLimit))
        return overLimit ? fail(m_error) : Result::Dropped;
    m_payload = m_inflated;
    return Result::Frame;
}

} // namespace sfs
