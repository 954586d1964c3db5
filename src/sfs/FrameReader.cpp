#include "sfs/FrameReader.h"
#include "sfs/Codec.h"
#include <QtEndian>

namespace sfs {

void FrameReader::append(QByteArrayView data)
{
    m_payload = QByteArrayView();
    if (m_failed)
        return;
    if (m_pos > 0) {
        // Drop what was consumed before buffering more, so the buffer holds at most about one frame.
        if (m_pos == m_buffer.size())
            m_buffer.clear();
        else
            m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    m_buffer.append(data.data(), data.size());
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
