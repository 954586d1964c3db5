// Our object encoding and our error-code numbering, checked against the protocol's public JS client
// (tests/sfs/reference; scripts/setup installs it with npm). node builds the same object through the
// reference's API and prints its encoding and its table of error messages.
#include "common/TestSupport.h"
#include "sfs/Codec.h"
#include "sfs/ErrorCodes.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace ConformanceTestCases {

using sfs::ErrorCodes;
using sfs::Type;

namespace ConformanceTestDetail {

// One value of every wire type the link writes, nested objects and arrays included.
const char* const kSample = R"([
    {"key": "n", "type": 0, "value": null},
    {"key": "b", "type": 1, "value": true},
    {"key": "y", "type": 2, "value": 100},
    {"key": "s", "type": 3, "value": -1234},
    {"key": "i", "type": 4, "value": 70000},
    {"key": "l", "type": 5, "value": 9007199254740991},
    {"key": "f", "type": 6, "value": 1.5},
    {"key": "d", "type": 7, "value": -0.1},
    {"key": "u", "type": 8, "value": "直播 live"},
    {"key": "ba", "type": 9, "value": [true, false, true]},
    {"key": "by", "type": 10, "value": [0, 127, 128, 255]},
    {"key": "sa", "type": 11, "value": [1, -2]},
    {"key": "ia", "type": 12, "value": [100000, -7]},
    {"key": "la", "type": 13, "value": [4294967296, -1]},
    {"key": "fa", "type": 14, "value": [0.25, -2]},
    {"key": "da", "type": 15, "value": [3.125]},
    {"key": "ua", "type": 16, "value": ["a", "", "中"]},
    {"key": "o", "type": 18, "value": [
        {"key": "c", "type": 8, "value": "bet"},
        {"key": "p", "type": 18, "value": []}]},
    {"key": "ar", "type": 17, "value": [
        {"type": 4, "value": 3}, {"type": 8, "value": "live_1"}, {"type": 0, "value": null},
        {"type": 17, "value": [{"type": 1, "value": false}]}]}
])";

template <typename T, typename F>
std::vector<T> listOf(const QJsonValue& v, F convert)
{
    std::vector<T> out;
    for (const QJsonValue& item : v.toArray())
        out.push_back(T(convert(item)));
    return out;
}

sfs::Object objectOf(const QJsonArray& entries);

sfs::Value valueOf(const QJsonObject& item)
{
    const QJsonValue v = item.value("value");
    auto number = [](const QJsonValue& x) { return x.toDouble(); };
    auto integer = [](const QJsonValue& x) { return x.toInteger(); };
    switch (Type(item.value("type").toInt())) {
    case Type::Null: return sfs::Value::null();
    case Type::Bool: return sfs::Value::fromBool(v.toBool());
    case Type::Byte: return sfs::Value::fromByte(qint8(v.toInt()));
    case Type::Short: return sfs::Value::fromShort(qint16(v.toInt()));
    case Type::Int: return sfs::Value::fromInt(qint32(v.toInteger()));
    case Type::Long: return sfs::Value::fromLong(v.toInteger());
    case Type::Float: return sfs::Value::fromFloat(float(v.toDouble()));
    case Type::Double: return sfs::Value::fromDouble(v.toDouble());
    case Type::UtfString: return sfs::Value::fromString(v.toString());
    case Type::BoolArray: return sfs::Value::make<Type::BoolArray>(listOf<bool>(v, [](const QJsonValue& x) { return x.toBool(); }));
    case Type::ByteArray: {
        QByteArray bytes;
        for (const QJsonValue& x : v.toArray())
            bytes.append(char(x.toInt()));
        return sfs::Value::fromByteArray(bytes);
    }
    case Type::ShortArray: return sfs::Value::make<Type::ShortArray>(listOf<qint16>(v, integer));
    case Type::IntArray: return sfs::Value::make<Type::IntArray>(listOf<qint32>(v, integer));
    case Type::LongArray: return sfs::Value::make<Type::LongArray>(listOf<qint64>(v, integer));
    case Type::FloatArray: return sfs::Value::make<Type::FloatArray>(listOf<float>(v, number));
    case Type::DoubleArray: return sfs::Value::make<Type::DoubleArray>(listOf<double>(v, number));
    case Type::UtfStringArray: {
        QStringList strings;
        for (const QJsonValue& x : v.toArray())
            strings.append(x.toString());
        return sfs::Value::fromStringList(strings);
    }
    case Type::SfsArray: {
        sfs::Array array;
        for (const QJsonValue& x : v.toArray())
            array.append(valueOf(x.toObject()));
        return sfs::Value::fromArray(std::move(array));
    }
    case Type::SfsObject: return sfs::Value::fromObject(objectOf(v.toArray()));
    case Type::Class: break;
    }
    return sfs::Value::null();
}

sfs::Object objectOf(const QJsonArray& entries)
{
    sfs::Object o;
    for (const QJsonValue& e : entries)
        o.put(e.toObject().value("key").toString().toStdString(), valueOf(e.toObject()));
    return o;
}

// What the reference prints for the sample: {"hex": ..., "errors": [...]}; empty when node or the
// package is missing.
QJsonObject reference()
{
    QProcess node;
    node.setWorkingDirectory(testsupport::sourcePath(QStringLiteral("tests/sfs/reference")));
    node.start(QStringLiteral("node"), {QStringLiteral("dump.js")});
    if (!node.waitForStarted(10000))
        return {};
    node.write(kSample);
    node.closeWriteChannel();
    node.waitForFinished(30000);
    if (node.exitCode() != 0)
        ADD_FAILURE() << node.readAllStandardError().right(1000).toStdString();
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}

} // namespace ConformanceTestDetail

TEST(Conformance, ObjectEncodingAndErrorCodesMatchTheReferenceClient)
{
    using namespace ConformanceTestDetail;
    const QJsonObject ref = reference();
    ASSERT_FALSE(ref.isEmpty()) << "node and tests/sfs/reference/node_modules are needed: run scripts/setup";

    const sfs::Object ours = objectOf(QJsonDocument::fromJson(kSample).array());
    EXPECT_EQ(sfs::Codec::encodeObject(ours).toHex(' ').toStdString(), ref.value("hex").toString().toStdString());

    // Each named code means in the reference what our name says, and our message puts every parameter the
    // reference's pattern names ({0}, {1}, ...).
    const QJsonArray patterns = ref.value("errors").toArray();
    const struct {
        int code;
        const char* meaning;
    } codes[] = {
        {ErrorCodes::kApiObsolete, "API version is obsolete"},
        {ErrorCodes::kZoneUnknown, "Zone {0} does not exist"},
        {ErrorCodes::kUserNameUnknown, "User name {0} is not recognized"},
        {ErrorCodes::kWrongPassword, "Wrong password for user {0}"},
        {ErrorCodes::kUserBanned, "User {0} is banned"},
        {ErrorCodes::kZoneFull, "Zone {0} is full"},
        {ErrorCodes::kAlreadyLoggedIn, "already logged in"},
        {ErrorCodes::kServerFull, "server is full"},
        {ErrorCodes::kZoneInactive, "inactive"},
        {ErrorCodes::kNameNotAllowed, "bad words"},
        {ErrorCodes::kGuestsRefused, "Guest users not allowed"},
        {ErrorCodes::kAddressBanned, "IP address {0} is banned"},
        {ErrorCodes::kAlreadyInRoom, "already joined"},
        {ErrorCodes::kRoomFull, "Room {0} is full"},
        {ErrorCodes::kWrongRoomPassword, "Wrong password for Room"},
        {ErrorCodes::kRoomUnknown, "Room does not exist"},
        {ErrorCodes::kRoomLocked, "is locked"},
        {ErrorCodes::kGeneric, "{0}"},
    };
    const QStringList params = {QStringLiteral("<p0>"), QStringLiteral("<p1>"), QStringLiteral("<p2>")};
    for (const auto& c : codes) {
        SCOPED_TRACE(c.code);
        const QString pattern = patterns.at(c.code).toString();
        EXPECT_TRUE(pattern.contains(QLatin1String(c.meaning))) << pattern.toStdString();
        const QString message = ErrorCodes::message(c.code, params);
        QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\\{(\\d)\\}")).globalMatch(pattern);
        while (it.hasNext()) {
            const QString p = QStringLiteral("<p%1>").arg(it.next().captured(1));
            EXPECT_TRUE(message.contains(p)) << message.toStdString() << " lacks " << p.toStdString();
        }
    }
}

TEST(Conformance, CodesWithoutAMessageNameTheCodeAndTheirParameters)
{
    EXPECT_EQ(ErrorCodes::message(41, {}), QStringLiteral("Server error 41"));
    EXPECT_EQ(ErrorCodes::message(99, {QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("Server error 99: a, b"));
    EXPECT_EQ(ErrorCodes::message(ErrorCodes::kGeneric, {}), QStringLiteral("Server error 28"));
}

} // namespace ConformanceTestCases
