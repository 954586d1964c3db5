/*
 * Tests FrameReader, which takes stream bytes through append() and hands back whole frames one at
 * a time through next(), with Codec building the streams it is fed. readAll is the shared driver:
 * it cuts a stream at given offsets, appends each piece and drains next() until it stops returning
 * Frame, decoding every payload into a Message. The cases cover reassembly across any cut, long
 * length fields arriving in pieces, which errors end the stream and which drop one frame, the
 * negotiated size limit, and how the buffer's capacity follows the bytes actually received.
 */
#include "HexBytes.h"
#include "sfs/Codec.h"
#include "sfs/FrameReader.h"
#include <gtest/gtest.h>

namespace FrameReaderTestCases {

using sfs::Codec;
using sfs::FrameReader;
using sfs::Message;
using Result = sfs::FrameReader::Result;
using sfstest::hx;

namespace FrameReaderTestDetail {

// Builds an extension call whose "c" is "cmd<i>"; a nonzero filler adds an "f" string of that many
// copies of one letter picked from i, which steers the payload's size and so whether it is
// compressed. For example, sample(1, 400) carries 400 'b' characters.
Message sample(int i, qsizetype filler = 0)
{
    Message m;
    m.controller = Message::kExtensionController;
    m.action = Message::kCallExtension;
    m.params.putString("c", QStringLiteral("cmd%1").arg(i));
    if (filler)
        m.params.putUtf8("f", std::string(std::size_t(filler), char('a' + i % 26)));
    return m;
}

// Feeds the stream in pieces cut at the given offsets and collects the decoded messages.
std::vector<Message> readAll(FrameReader& reader, const QByteArray& stream, const std::vector<qsizetype>& cuts)
{
    std::vector<Message> out;
    qsizetype from = 0;
    // Calls next() until it returns something other than Frame, decoding and keeping each frame's
    // payload, and returns that last result so the caller can check the reader is waiting rather
    // than failing.
    auto drain = [&] {
        for (;;) {
            Result r = reader.next();
            if (r != Result::Frame)
                return r;
            Message m;
            EXPECT_TRUE(Codec::decodeMessage(reader.payload(), m));
            out.push_back(std::move(m));
        }
    };
    for (qsizetype cut : cuts) {
        // Takes the bytes between the previous cut and this one, so cuts must be increasing and
        // lie inside the stream.
        reader.append(QByteArrayView(stream).sliced(from, cut - from));
        // Each piece has to leave the reader waiting for more; a Fatal or Dropped result fails the
        // test here.
        EXPECT_EQ(drain(), Result::NeedMore);
        from = cut;
    }
    // The rest after the last cut; with no cuts the whole stream goes in one append.
    reader.append(QByteArrayView(stream).sliced(from));
    EXPECT_EQ(drain(), Result::NeedMore);
    return out;
}

} // namespace FrameReaderTestDetail

using FrameReaderTestDetail::sample;
using FrameReaderTestDetail::readAll;

TEST(FrameReader, ReassemblesFramesCutAtEveryByte)
{
    sfs::FrameOptions options;
    // The first sample stays below 200 bytes and goes plain, while the 400-byte filler pushes the
    // second over the threshold.
    options.compressionThreshold = 200; // the second frame goes compressed
    options.maxMessageSize = 1 << 20;
    QByteArray stream = Codec::encodeFrame(sample(0), options) + Codec::encodeFrame(sample(1, 400), options);
    // The byte right after the first frame is the second frame's header, and 0xA0 shows it went
    // compressed, so every cut also exercises inflating.
    ASSERT_EQ(quint8(stream.at(Codec::encodeFrame(sample(0), options).size())), 0xA0);

    // Every single cut point, including inside the header and the length field.
    for (qsizetype cut = 1; cut < stream.size(); ++cut) {
        FrameReader reader;
        std::vector<Message> got = readAll(reader, stream, {cut});
        ASSERT_EQ(got.size(), 2u) << "cut at " << cut;
        // The full 400-character filler proves the compressed frame was inflated whole, not only
        // counted.
        EXPECT_EQ(got[1].params.toString("f").size(), 400);
    }
    // One byte at a time.
    std::vector<qsizetype> everyByte;
    for (qsizetype i = 1; i < stream.size(); ++i)
        everyByte.push_back(i);
    FrameReader reader;
    EXPECT_EQ(readAll(reader, stream, everyByte).size(), 2u);
}

TEST(FrameReader, BigSizedLengthArrivingInFragments)
{
    sfs::FrameOptions options;
    // Both limits at 1 << 30 keep the 70000-byte frame uncompressed and allowed.
    options.compressionThreshold = 1 << 30;
    options.maxMessageSize = 1 << 30;
    Message big = sample(2);
    // 70000 bytes do not fit a two-byte length, so the encoder has to use the long length field
    // whose header the next line checks.
    big.params.putByteArray("f", QByteArray(70000, 'b'));
    QByteArray stream = Codec::encodeFrame(big, options);
    ASSERT_EQ(stream.left(1), hx("88"));
    FrameReader reader;
    // Cuts 1 to 5 split the header byte and each of the four length bytes apart; 40000 then splits
    // the payload.
    std::vector<Message> got = readAll(reader, stream, {1, 2, 3, 4, 5, 6, 40000});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].params == big.params);
}

TEST(FrameReader, StreamErrorsAreFatalAndFrameErrorsAreNot)
{
    // A valid frame appended after each broken prefix, so the case that only drops a frame can
    // show the next one still comes through.
    QByteArray good = Codec::encodeFrame(sample(3));
    struct Case {
        const char* name;
        QByteArray stream;
        Result first;
        const char* message;
    };
    // A run of kMaxInflatedSize + 1 zero bytes compresses small but inflates one byte past the
    // limit.
    QByteArray bomb = Codec::compress(QByteArray(Codec::kMaxInflatedSize + 1, '\0'));
    QByteArray bombFrame = hx("A8") + hx("00000000") + bomb;
    // The four placeholder bytes become the compressed size in big-endian order, so the frame's
    // length is right and only its inflated size is wrong.
    bombFrame[1] = char((bomb.size() >> 24) & 0xFF);
    bombFrame[2] = char((bomb.size() >> 16) & 0xFF);
    bombFrame[3] = char((bomb.size() >> 8) & 0xFF);
    bombFrame[4] = char(bomb.size() & 0xFF);
    const std::vector<Case> cases = {
        {"header without the binary bit", hx("12") + good, Result::Fatal, "Unexpected header byte: 18"},
        {"encrypted", hx("C0 0003 120000") + good, Result::Fatal, "Encrypted"},
        {"length above the limit", hx("88 01000001"), Result::Fatal, "Frame of 16777217 bytes exceeds"},
        {"inflated above 16 MiB", bombFrame, Result::Fatal, "exceeds 16777216"},
        {"corrupt compressed payload", hx("A0 0004 DEADBEEF") + good, Result::Dropped, "Corrupt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameReader reader;
        reader.append(c.stream);
        EXPECT_EQ(reader.next(), c.first);
        EXPECT_TRUE(reader.errorString().contains(QLatin1String(c.message))) << reader.errorString().toStdString();
        // A fatal error sticks: next() keeps returning Fatal and the buffer is emptied, so the
        // good frame behind it is never read; a dropped frame leaves the stream going.
        if (c.first == Result::Fatal) {
            EXPECT_EQ(reader.next(), Result::Fatal);
            EXPECT_EQ(reader.bufferedBytes(), 0);
        } else {
            EXPECT_EQ(reader.next(), Result::Frame); // the stream goes on
        }
    }
}

TEST(FrameReader, NegotiatedLimitStopsLongFramesBeforeBufferingThem)
{
    FrameReader atLimit;
    atLimit.setMaxFrameSize(1000);
    atLimit.append(hx("80 03E8") + QByteArray(1000, 'x'));
    // 0x03E8 is 1000, exactly the limit, so the frame is accepted.
    EXPECT_EQ(atLimit.next(), Result::Frame);

    FrameReader above;
    above.setMaxFrameSize(1000);
    above.append(hx("80 03E9")); // 1001 announced: refused on the length alone
    EXPECT_EQ(above.next(), Result::Fatal);
}

// Memory follows what came: an announced length reserves nothing, the buffer grows no further than the
// frame's end (what the reader will hold is told before), and a large buffer goes once it is read.
TEST(FrameReader, AnnouncedLengthReservesNothingBeforeItsBytesCome)
{
    FrameReader reader;
    reader.append(hx("88 00100000") + QByteArray(100, 'x')); // 1 MiB announced, 100 bytes sent
    EXPECT_EQ(reader.next(), Result::NeedMore);
    // The announced megabyte must not be reserved; capacity stays under 64 KiB after 105 bytes.
    EXPECT_LT(reader.bufferCapacity(), 64 * 1024);

    // 5 header bytes plus the 1 MiB payload, the most the buffer may ever hold for this frame.
    const qsizetype frame = 5 + (1 << 20);
    const QByteArray rest((1 << 20) - 100, 'y');
    for (qsizetype at = 0; at < rest.size(); at += 65536) {
        const QByteArrayView piece = QByteArrayView(rest).sliced(at, qMin<qsizetype>(65536, rest.size() - at));
        // capacityAfter predicts the capacity a given append will produce; the checks below hold
        // the reader to that prediction and to the frame's end.
        const qsizetype told = reader.capacityAfter(piece.size());
        reader.append(piece);
        EXPECT_EQ(reader.bufferCapacity(), told);
        EXPECT_LE(reader.bufferCapacity(), frame);
    }
    ASSERT_EQ(reader.next(), Result::Frame);
    EXPECT_EQ(reader.payload().size(), 1 << 20);

    // The next frame's first bytes do not keep the megabyte.
    reader.append(hx("80 0010") + QByteArray(4, 'z'));
    // Once the megabyte frame has been read, its large buffer is released instead of being kept
    // for the next frame.
    EXPECT_LT(reader.bufferCapacity(), 64 * 1024);
    // The length 0x0010 announces 16 bytes; 4 came with the header and these 12 complete it.
    reader.append(QByteArray(12, 'z'));
    ASSERT_EQ(reader.next(), Result::Frame);
    EXPECT_EQ(reader.payload().size(), 16);
}

} // namespace FrameReaderTestCases
