// libFuzzer target: the frame reader, the envelope and object decoder, and the record readers, on
// arbitrary bytes. Whatever decodes must re-encode to bytes that decode to the same encoding, also through
// a compressed frame; the log line of every decoded message is written as the devserver writes it.
#include "sfs/Codec.h"
#include "sfs/FrameReader.h"
#include "sfs/Room.h"
#include "sfs/User.h"
#include <cstdint>
#include <cstdlib>

namespace SfsFrameFuzzerDetail {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void stableReencoding(const sfs::Object& decoded)
{
    QByteArray once;
    if (!sfs::Codec::encodeObject(decoded, once))
        return; // e.g. a decoded object deeper than the encoder accepts cannot occur; nothing to compare
    sfs::Object again;
    check(sfs::Codec::decodeObject(once, again));
    QByteArray twice;
    check(sfs::Codec::encodeObject(again, twice));
    check(once == twice);
}

void readRecords(const sfs::Object& params)
{
    for (const char* key : {"r", "u", "rl", "ul", "vl"}) {
        const sfs::Array* a = params.array(key);
        if (!a)
            continue;
        (void)sfs::Room::fromArray(*a);
        (void)sfs::User::fromArray(*a);
        (void)sfs::Variable::fromArray(*a);
        for (const sfs::Value& v : *a) {
            if (const sfs::Array* inner = v.toArray()) {
                (void)sfs::Room::fromArray(*inner);
                (void)sfs::User::fromArray(*inner);
                (void)sfs::Variable::fromArray(*inner);
            }
        }
    }
}

// Writes the message into a compressed frame and reads it back: the same envelope comes out.
void compressedRoundTrip(const sfs::Message& m)
{
    sfs::FrameOptions packed;
    packed.compressionThreshold = 0;
    packed.maxMessageSize = 1 << 30;
    QByteArray frame;
    if (!sfs::Codec::appendFrame(frame, m, packed))
        return;
    sfs::FrameReader reader;
    reader.setMaxFrameSize(1 << 30);
    reader.append(frame);
    check(reader.next() == sfs::FrameReader::Result::Frame);
    check(reader.wasCompressed());
    sfs::Message back;
    check(sfs::Codec::decodeMessage(reader.payload(), back));
    check(back.controller == m.controller && back.action == m.action);
    check(sfs::Codec::encodeObject(back.params) == sfs::Codec::encodeObject(m.params));
}

} // namespace SfsFrameFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The object decoder on its own.
    sfs::Object direct;
    if (sfs::Codec::decodeObject(bytes, direct))
        SfsFrameFuzzerDetail::stableReencoding(direct);

    // The frame reader, fed in two pieces cut where the first byte says.
    sfs::FrameReader reader;
    reader.setMaxFrameSize(1 << 20);
    qsizetype cut = size ? qsizetype(data[0]) % qsizetype(size + 1) : 0;
    for (QByteArrayView piece : {bytes.first(cut), bytes.sliced(cut)}) {
        reader.append(piece);
        for (;;) {
            sfs::FrameReader::Result r = reader.next();
            if (r == sfs::FrameReader::Result::NeedMore || r == sfs::FrameReader::Result::Fatal)
                break;
            if (r == sfs::FrameReader::Result::Dropped)
                continue;
            sfs::Message m;
            if (!sfs::Codec::decodeMessage(reader.payload(), m))
                continue;
            SfsFrameFuzzerDetail::readRecords(m.params);
            SfsFrameFuzzerDetail::stableReencoding(m.params);
            (void)m.params.toDebugString({QStringLiteral("user_token"), QStringLiteral("pw")});
            SfsFrameFuzzerDetail::compressedRoundTrip(m);
            QByteArray frame;
            sfs::FrameOptions open;
            open.maxMessageSize = 1 << 30;
            (void)sfs::Codec::appendFrame(frame, m, open);
        }
    }
    return 0;
}
