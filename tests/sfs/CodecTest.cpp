/*
 * Checks sfs::Codec's binary format against hand-written hex. Each typed value must encode to and
 * decode from its bytes, numeric reads convert across wire widths, decode errors name what failed,
 * and encoding refuses data the wire cannot carry. Frame headers and compression must follow the
 * FrameOptions in force, and Room, User and Variable records must parse from decoded arrays. The
 * type byte in front of each value is the code shown in valueCases.
 */
#include "HexBytes.h"
#include "sfs/Codec.h"
#include "sfs/FrameReader.h"
#include "sfs/Room.h"
#include "sfs/User.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace CodecTestCases {

using sfs::Array;
using sfs::Codec;
using sfs::Message;
using sfs::Object;
using sfs::Type;
using sfs::Value;
using sfstest::hx;

namespace CodecTestDetail {

// Pairs a value with its expected bytes; name labels failures through SCOPED_TRACE.
struct ValueCase {
    const char* name;
    Value value;
    const char* bytes;
};

// Every wire type, written by hand from the type table.
std::vector<ValueCase> valueCases()
{
    // An array holding an int 5 and a null, expected as 11 0002 04 00000005 00.
    Array nested{Value::fromInt(5), Value()};
    Object single;
    single.putBool("k", true);
    return {
        {"null", Value(), "00"},
        {"bool true", Value::fromBool(true), "01 01"},
        {"bool false", Value::fromBool(false), "01 00"},
        {"byte", Value::fromByte(-2), "02 FE"},
        {"short", Value::fromShort(-2), "03 FFFE"},
        {"int", Value::fromInt(0x01020304), "04 01020304"},
        {"int negative", Value::fromInt(-1), "04 FFFFFFFF"},
        {"long", Value::fromLong(0x0102030405060708LL), "05 0102030405060708"},
        {"float", Value::fromFloat(1.5f), "06 3FC00000"},
        {"double", Value::fromDouble(-2.5), "07 C004000000000000"},
        {"utf string", Value::fromString(QStringLiteral("h\u00e9")), "08 0003 68C3A9"},
        {"empty string", Value::fromString(QString()), "08 0000"},
        {"bool array", Value::make<Type::BoolArray>(std::vector<bool>{true, false}), "09 0002 01 00"},
        {"byte array", Value::fromByteArray(QByteArray("\xAB\x00", 2)), "0A 00000002 AB 00"},
        {"short array", Value::make<Type::ShortArray>(std::vector<qint16>{1, -1}), "0B 0002 0001 FFFF"},
        {"int array", Value::make<Type::IntArray>(std::vector<qint32>{1}), "0C 0001 00000001"},
        {"long array", Value::make<Type::LongArray>(std::vector<qint64>{-2}), "0D 0001 FFFFFFFFFFFFFFFE"},
        {"float array", Value::make<Type::FloatArray>(std::vector<float>{1.5f}), "0E 0001 3FC00000"},
        {"double array", Value::make<Type::DoubleArray>(std::vector<double>{1.0}), "0F 0001 3FF0000000000000"},
        {"string array", Value::fromStringList({QStringLiteral("a"), QStringLiteral("bc")}), "10 0002 0001'a' 0002'bc'"},
        {"sfs array", Value::fromArray(nested), "11 0002 04 00000005 00"},
        {"sfs object", Value::fromObject(single), "12 0001 0001'k' 01 01"},
    };
}

} // namespace CodecTestDetail

using CodecTestDetail::ValueCase;
using CodecTestDetail::valueCases;

TEST(Codec, EveryTypedValueMatchesItsHandWrittenBytes)
{
    // Each case is checked both ways: encoding must give the bytes exactly, and decoding those
    // bytes must give the same type and an equal value.
    for (const ValueCase& c : valueCases()) {
        SCOPED_TRACE(c.name);
        QByteArray expected = hx(c.bytes);
        QByteArray encoded;
        ASSERT_TRUE(Codec::encodeValue(c.value, encoded));
        EXPECT_EQ(encoded.toHex(' '), expected.toHex(' '));
        Value decoded;
        QString error;
        ASSERT_TRUE(Codec::decodeValue(expected, decoded, &error)) << error.toStdString();
        EXPECT_EQ(decoded.type(), c.value.type());
        EXPECT_TRUE(decoded == c.value);
    }
}

TEST(Codec, NumbersReadTheSameWhateverTheirWireWidth)
{
    // A field that arrives as BYTE, SHORT, INT or LONG where another width was expected.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"byte", "12 0001 0001'n' 02 2A"},
        {"short", "12 0001 0001'n' 03 002A"},
        {"int", "12 0001 0001'n' 04 0000002A"},
        {"long", "12 0001 0001'n' 05 000000000000002A"},
        {"double", "12 0001 0001'n' 07 4045000000000000"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        Object o;
        ASSERT_TRUE(Codec::decodeObject(hx(bytes), o));
        // The same 42 must come out of every reader whichever width it arrived in, including a
        // DOUBLE holding 42.0.
        EXPECT_EQ(o.toInt("n"), 42);
        EXPECT_EQ(o.toLongLong("n"), 42);
        EXPECT_EQ(o.toDouble("n"), 42.0);
        EXPECT_TRUE(o.toBool("n"));
    }
    // Floating-point values beyond the integer range clamp instead of overflowing.
    EXPECT_EQ(Value::fromDouble(1e300).toLongLong(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(Value::fromFloat(-1e30f).toLongLong(), std::numeric_limits<qint64>::min());
    // NaN has no integer value, so the supplied default 7 is returned.
    EXPECT_EQ(Value::fromDouble(std::nan("")).toLongLong(7), 7);

    Object empty;
    // Missing keys read as 0, false, a null string and nullptr rather than failing.
    EXPECT_EQ(empty.toInt("missing"), 0);
    EXPECT_FALSE(empty.toBool("missing"));
    EXPECT_TRUE(empty.toString("missing").isNull());
    EXPECT_EQ(empty.object("missing"), nullptr);
}

// A whole number is read exactly or not at all: never cut, rounded or clamped into a range.
TEST(Codec, WholeNumbersAreReadExactlyOrNotAtAll)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const struct {
        const char* name;
        Value value;
        // nullopt marks values that must not read as a whole number.
        std::optional<qint64> whole;
    } cases[] = {
        {"byte", Value::fromByte(-7), -7},
        {"int", Value::fromInt(42), 42},
        {"long past an int", Value::fromLong((qint64(1) << 32) + 1), (qint64(1) << 32) + 1},
        {"greatest long", Value::fromLong(kMax), kMax},
        {"whole double", Value::fromDouble(2.0), 2},
        {"whole float", Value::fromFloat(-3.0f), -3},
        {"least long as a double", Value::fromDouble(-9223372036854775808.0), kMin},
        {"fraction", Value::fromDouble(1.9), std::nullopt},
        {"small fraction", Value::fromFloat(0.5f), std::nullopt},
        {"2^63 as a double", Value::fromDouble(9223372036854775808.0), std::nullopt},
        {"1e300", Value::fromDouble(1e300), std::nullopt},
        {"infinity", Value::fromDouble(std::numeric_limits<double>::infinity()), std::nullopt},
        {"NaN", Value::fromDouble(std::nan("")), std::nullopt},
        {"bool", Value::fromBool(true), std::nullopt},
        {"text", Value::fromString(QStringLiteral("5")), std::nullopt},
        {"null", Value::null(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.toWholeNumber(), c.whole);
    }

    // Within a range, or nothing; a missing key is nothing.
    Object o;
    o.putLong("id", (qint64(1) << 32) + 1);
    o.putInt("count", 3);
    EXPECT_EQ(o.toWholeNumber("id"), (qint64(1) << 32) + 1);
    // The range bounds are inclusive: 2^32+1 lies above the int maximum, so nothing is returned,
    // while count 3 within 1..3 returns 3.
    EXPECT_EQ(o.toWholeNumber("id", 0, std::numeric_limits<int>::max()), std::nullopt);
    EXPECT_EQ(o.toWholeNumber("count", 1, 3), 3);
    EXPECT_EQ(o.toWholeNumber("count", 4, 10), std::nullopt);
    EXPECT_EQ(o.toWholeNumber("missing"), std::nullopt);
}

TEST(Codec, MalformedInputIsADecodingErrorNamingWhatFailed)
{
    struct Case {
        const char* name;
        const char* bytes;
        const char* mentions;
        // Whether the decoder must flag the error as fatal; only the nesting case does.
        bool fatal;
    };
    // The top object is level 1; each array below it adds one.
    auto nested = [](int arrays) {
        // nested(n) writes an object whose key k holds n one-element arrays around a null:
        // nested(64) reaches level 65 and must fail, while nested(63) reaches 64 and is accepted
        // below.
        std::string s = "12 0001 0001'k' ";
        for (int i = 0; i < arrays; ++i)
            s += "11 0001 ";
        return s + "00";
    };
    const std::vector<Case> cases = {
        {"fewer than 3 bytes", "12 00", "2 bytes", false},
        {"not an object", "11 0000", "SFS_OBJECT", false},
        {"negative count", "12 8000", "negative count -32768", false},
        {"truncated key", "12 0001 0005'ab'", "entry 0", false},
        {"truncated value", "12 0001 0001'k' 04 0000", "key \"k\"", false},
        {"unknown type", "12 0001 0001'k' 14", "unsupported type 20", false},
        {"class type", "12 0001 0001'k' 13", "unsupported type 19", false},
        {"bad bool", "12 0001 0001'k' 01 02", "BOOL", false},
        {"negative byte array length", "12 0001 0001'k' 0A FFFFFFFF", "negative length", false},
        {"byte array longer than the data", "12 0001 0001'k' 0A 7FFFFFFF 00", "needs 2147483647", false},
        {"array element", "12 0001 0001'a' 11 0002 00 07 00", "element 1", false},
        {"duplicate key", "12 0002 0001'k' 00 0001'k' 00", "duplicate key \"k\"", false},
        {"trailing bytes", "12 0000 00", "1 trailing", false},
        {"nesting deeper than 64", nullptr, "deeper than 64", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data = c.bytes ? hx(c.bytes) : hx(nested(64).c_str());
        Object o;
        QString error;
        // Starting from the opposite of the expected value shows that decodeObject wrote the flag.
        bool fatal = !c.fatal;
        EXPECT_FALSE(Codec::decodeObject(data, o, &error, &fatal));
        EXPECT_TRUE(error.contains(QLatin1String(c.mentions))) << error.toStdString();
        EXPECT_EQ(fatal, c.fatal);
    }
    Object ok;
    QString error;
    EXPECT_TRUE(Codec::decodeObject(hx(nested(63).c_str()), ok, &error)) << error.toStdString();
}

TEST(Codec, EncodingRefusesWhatTheWireCannotCarry)
{
    Object longString;
    // 65536 bytes cannot fit a two-byte string length.
    longString.putUtf8("s", std::string(65536, 'x'));
    Object tooMany;
    tooMany.putArray("a", Array());
    // 32768 elements are one more than a signed SHORT count can hold.
    for (int i = 0; i < 32768; ++i)
        tooMany.value("a")->toArray()->append(Value());
    Value deep = Value::fromArray(Array());
    // 71 nested arrays below the object go past the 64-level limit.
    for (int i = 0; i < 70; ++i)
        deep = Value::fromArray(Array{deep});
    Object deepObject;
    deepObject.put("d", deep);

    for (const Object* o : {&longString, &tooMany, &deepObject}) {
        // The output starts as "keep", so the check can see that a failed encode leaves it
        // untouched.
        QByteArray out("keep");
        QString error;
        EXPECT_FALSE(Codec::encodeObject(*o, out, &error));
        EXPECT_EQ(out, QByteArray("keep"));
        EXPECT_FALSE(error.isEmpty());
    }
    Object longest;
    // 65535 bytes is the longest string that fits, and it encodes.
    longest.putUtf8("s", std::string(65535, 'x'));
    EXPECT_FALSE(Codec::encodeObject(longest).isEmpty());
}

TEST(Codec, FrameLengthTakesFourBytesAboveSixtyFiveThousandFiveHundredThirtyFive)
{
    sfs::FrameOptions open;
    // Both limits are set so high that neither compression nor the size check applies.
    open.compressionThreshold = 1 << 30;
    open.maxMessageSize = 1 << 30;
    // Envelope overhead with one byte-array parameter "b": 17 + 3 + (2 + 1 + 1 + 4) bytes.
    for (qsizetype payload : {qsizetype(65535), qsizetype(65536)}) {
        SCOPED_TRACE(payload);
        Message m;
        // With 28 bytes of overhead, the payload comes to exactly 65535 or 65536 bytes.
        m.params.putByteArray("b", QByteArray(payload - 28, 'z'));
        QByteArray frame = Codec::encodeFrame(m, open);
        if (payload == 65535) {
            // 65535 fits the two-byte length after flag 80.
            EXPECT_EQ(frame.left(3), hx("80 FFFF"));
            EXPECT_EQ(frame.size(), payload + 3);
        } else {
            // 65536 needs the four-byte length, marked by flag 88, so the header grows to 5 bytes.
            EXPECT_EQ(frame.left(5), hx("88 00010000"));
            EXPECT_EQ(frame.size(), payload + 5);
        }
        sfs::FrameReader reader;
        // FrameReader must read both header forms back to an equal message.
        reader.append(frame);
        ASSERT_EQ(reader.next(), sfs::FrameReader::Result::Frame);
        Message back;
        ASSERT_TRUE(Codec::decodeMessage(reader.payload(), back));
        EXPECT_TRUE(back.params == m.params);
    }
}

TEST(Codec, CompressionFollowsTheThresholdInForce)
{
    Message m;
    m.controller = Message::kExtensionController;
    m.action = Message::kCallExtension;
    m.params.putUtf8("c", std::string(5000, 'a'));

    // Before the handshake: threshold 2,000,000, limit 10,000.
    QByteArray plain = Codec::encodeFrame(m, sfs::FrameOptions());
    // 5000 bytes is below the default threshold, so the frame goes uncompressed under flag 80.
    EXPECT_EQ(quint8(plain.at(0)), 0x80);

    sfs::FrameOptions negotiated;
    negotiated.compressionThreshold = 1024;
    QByteArray packed = Codec::encodeFrame(m, negotiated);
    ASSERT_FALSE(packed.isEmpty());
    // With a threshold of 1024, the same message goes compressed under flag A0 and comes out
    // smaller.
    EXPECT_EQ(quint8(packed.at(0)), 0xA0);
    EXPECT_LT(packed.size(), plain.size());
    QByteArray inflated;
    // mid(3) skips the flag and the two-byte length, leaving the packed payload.
    ASSERT_TRUE(Codec::decompress(packed.mid(3), inflated));
    EXPECT_EQ(inflated, plain.mid(3)); // zlib stream with its header around the plain payload
    // 0x78 is the first byte of a zlib stream header.
    EXPECT_EQ(quint8(packed.at(3)), 0x78);
}

TEST(Codec, OutgoingMessageAboveTheLimitIsRefused)
{
    Message m;
    m.params.putUtf8("t", std::string(20000, 'q'));
    QByteArray out;
    QString error;
    // 20000 characters plus 26 bytes of envelope give 20026, above the default limit of 10000; the
    // output stays empty.
    EXPECT_FALSE(Codec::appendFrame(out, m, sfs::FrameOptions(), &error));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(error, QStringLiteral("Outgoing message too big: 20026, Server limit is: 10000"));
}

TEST(Codec, EnvelopeErrorsUseTheProtocolTexts)
{
    // The first case lacks c, the second lacks a, and the third names controller 5, which is
    // unknown.
    const std::vector<std::pair<const char*, QString>> cases = {
        {"12 0001 0001'a' 03 0000", QStringLiteral("Request rejected: No Controller ID in request!")},
        {"12 0001 0001'c' 02 00", QStringLiteral("Request rejected: No Action ID in request!")},
        {"12 0002 0001'c' 02 05 0001'a' 03 0000", QStringLiteral("Cannot handle server response. Unknown controller, id: 5")},
    };
    for (const auto& [bytes, text] : cases) {
        Message m;
        QString error;
        EXPECT_FALSE(Codec::decodeMessage(hx(bytes), m, &error));
        EXPECT_EQ(error, text);
    }
}

TEST(Codec, RoomAndUserRecordsReadFromHandWrittenBytes)
{
    // Room 3 "live_9" in group "live": not game, not hidden, no password, 2 users of 100, with the
    // room variables islive (bool, private false, one more flag) and viewercount (int).
    QByteArray room = hx("11 0009 04 00000003 08 0006'live_9' 08 0004'live' 01 00 01 00 01 00 03 0002 03 0064"
                         " 11 0002"
                         "   11 0005 08 0006'islive' 02 01 01 01 01 00 01 00"
                         "   11 0005 08 000B'viewercount' 02 02 04 00000007 01 00 01 00");
    Array record;
    // The room record decodes as an array first; Room::fromArray then reads it by position.
    ASSERT_TRUE(Codec::decodeArray(room, record));
    std::optional<sfs::Room> r = sfs::Room::fromArray(record);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->id(), 3);
    EXPECT_EQ(r->name(), QStringLiteral("live_9"));
    EXPECT_EQ(r->groupId(), QStringLiteral("live"));
    EXPECT_EQ(r->userCount(), 2);
    EXPECT_EQ(r->maxUsers(), 100);
    EXPECT_TRUE(r->variable(QStringLiteral("islive"))->toBool());
    EXPECT_EQ(r->variable(QStringLiteral("viewercount"))->toInt(), 7);
    EXPECT_FALSE(r->containsVariable(QStringLiteral("gameid")));
    QByteArray again;
    // Writing the room back out and reading it again must keep both variables.
    ASSERT_TRUE(Codec::encodeArray(r->toArray(), again));
    Array reread;
    ASSERT_TRUE(Codec::decodeArray(again, reread));
    EXPECT_EQ(sfs::Room::fromArray(reread)->variables().size(), 2);

    // User 7 "10001", privilege 0, player 0, with cp (double), un and ui (strings).
    QByteArray user = hx("11 0005 04 00000007 08 0005'10001' 03 0000 03 0000"
                         " 11 0003"
                         "   11 0003 08 0002'cp' 02 03 07 4059000000000000"
                         "   11 0003 08 0002'un' 02 04 08 0003'Ann'"
                         "   11 0003 08 0002'ui' 02 04 08 0005'a.png'");
    // The record array is reused and overwritten by this decode.
    ASSERT_TRUE(Codec::decodeArray(user, record));
    std::optional<sfs::User> u = sfs::User::fromArray(record);
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->id(), 7);
    EXPECT_EQ(u->name(), QStringLiteral("10001"));
    EXPECT_EQ(u->variable(QStringLiteral("cp"))->toDouble(), 100.0);
    EXPECT_EQ(u->variable(QStringLiteral("un"))->toString(), QStringLiteral("Ann"));
    EXPECT_EQ(u->variable(QStringLiteral("ui"))->toString(), QStringLiteral("a.png"));

    // A variable whose type byte disagrees with its value is refused.
    ASSERT_TRUE(Codec::decodeArray(hx("11 0003 08 0001'x' 02 01 08 0000"), record));
    QString error;
    // The variable declares type 01, BOOL, but carries a string, so it is refused with an error
    // text.
    EXPECT_FALSE(sfs::Variable::fromArray(record, &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace CodecTestCases
