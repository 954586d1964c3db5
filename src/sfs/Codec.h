#pragma once
#include "sfs/Message.h"
#include "sfs/Object.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace sfs {

// Limits and thresholds that apply to the frames one side writes.
struct FrameOptions {
    // Until the handshake reply names its own values.
    static constexpr qsizetype kDefaultCompressionThreshold = 2000000;
    static constexpr qsizetype kDefaultMaxMessageSize = 10000;

    // Payloads larger than this are zlib-compressed.
    qsizetype compressionThreshold = kDefaultCompressionThreshold;
    // Payloads (after compression) larger than this are refused.
    qsizetype maxMessageSize = kDefaultMaxMessageSize;
};

// The binary codec: typed values, objects and arrays, and whole frames (header byte, length, envelope).
// Encoding measures first and then writes into one buffer of the exact size; decoding reads in place
// with bounds checks and never allocates more than the input can fill.
class Codec {
public:
    // Header bits of a frame.
    static constexpr quint8 kBinaryBit = 0x80;
    static constexpr quint8 kEncryptedBit = 0x40;
    static constexpr quint8 kCompressedBit = 0x20;
    static constexpr quint8 kTunnelledBit = 0x10;
    static constexpr quint8 kBigSizedBit = 0x08;

    // Decoding limits: deeper nesting, or an inflated payload above the size, is a fatal error.
    static constexpr int kMaxDepth = 64;
    static constexpr qsizetype kMaxInflatedSize = 16 * 1024 * 1024;
    static constexpr qsizetype kMaxShortLength = 0xFFFF;
    static constexpr int kMaxCount = 0x7FFF;

    // Appends one typed value (type byte and encoding). False, with a reason, when it can't be encoded
    // (a string above 65,535 bytes, more than 32,767 elements, nesting deeper than 64, CLASS).
    static bool encodeValue(const Value& value, QByteArray& out, QString* error = nullptr);
    static bool encodeObject(const Object& object, QByteArray& out, QString* error = nullptr);
    static bool encodeArray(const Array& array, QByteArray& out, QString* error = nullptr);
    // The encoded object; empty when it can't be encoded.
    static QByteArray encodeObject(const Object& object);

    // Decodes exactly one value, object or array filling the whole of data. On failure the reason is in
    // error, and fatal tells whether it breaks a decoding limit (the link must close).
    static bool decodeValue(QByteArrayView data, Value& out, QString* error = nullptr, bool* fatal = nullptr);
    static bool decodeObject(QByteArrayView data, Object& out, QString* error = nullptr, bool* fatal = nullptr);
    static bool decodeArray(QByteArrayView data, Array& out, QString* error = nullptr, bool* fatal = nullptr);

    // Appends one frame carrying the message. False, with the reason, when the message is refused
    // (too big for options.maxMessageSize, or not encodable); out is then unchanged.
    static bool appendFrame(QByteArray& out, const Message& message, const FrameOptions& options = {},
                            QString* error = nullptr);
    static QByteArray encodeFrame(const Message& message, const FrameOptions& options = {}, QString* error = nullptr);

    // Decodes the envelope of one frame's (decompressed) payload.
    static bool decodeMessage(QByteArrayView payload, Message& out, QString* error = nullptr, bool* fatal = nullptr);

    // zlib with its header, default level.
    static QByteArray compress(QByteArrayView data);
    // Inflates a zlib stream; fails when it is corrupt or would exceed limit bytes (overLimit set).
    static bool decompress(QByteArrayView data, QByteArray& out, qsizetype limit = kMaxInflatedSize,
                           QString* error = nullptr, bool* overLimit = nullptr);
};

} // namespace sfs
