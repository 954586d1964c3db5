#include "Http/AESEncode.h"
#include "Http/KXEncode.h"
#include "devserver/http/HttpServer.h"
#include "common/CaseNames.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace CipherTestCases {

using testsupport::PrintTo;

// A key for these vectors only; the application's key comes from the settings.
const QString kKey = QStringLiteral("0123456789abcdef");

struct Vector {
    const char* name;
    QVariantMap params;
    qsizetype base64Length;   // length of the Base64 text B the cipher sees
    const char* expected;     // computed independently (openssl enc -aes-128-ecb over B and its zero fill)
};

void PrintTo(const Vector& v, std::ostream* os) { *os << v.name; }

class CipherVectors : public ::testing::TestWithParam<Vector> {};

TEST_P(CipherVectors, MatchIndependentlyComputedCiphertext)
{
    const Vector& v = GetParam();
    const QString params = KXEncode::encodeParamsValue(v.params, kKey);
    EXPECT_EQ(params, QString::fromLatin1(v.expected));
    // Zero fill of 1 to 16 bytes, then a whole PKCS#7 block: N + 16 bytes of ciphertext.
    const qsizetype n = v.base64Length + (16 - v.base64Length % 16);
    EXPECT_EQ(QByteArray::fromBase64(params.toLatin1()).size(), n + 16);
    EXPECT_EQ(KXEncode::encodeParams(v.params, kKey), (QVariantMap{{"params", params}}));
}

INSTANTIATE_TEST_SUITE_P(Table, CipherVectors, ::testing::Values(
    Vector{"empty object: 4 Base64 chars, 12 zeros, 44-char value", {}, 4,
           "a7oLJQhfihedvWPOvQ7kSDdyIuBhqSTFkc2cJ+oWPtQ="},
    Vector{"Base64 of 16 chars gets a whole block of zeros", {{"page", 1}}, 16,
           "Us9SNWsOnKYc0aPPCAv9XwubFdpLRKD1FR3PxMAfNdU3ciLgYakkxZHNnCfqFj7U"},
    Vector{"Base64 of 20 chars: 12 zeros, 64-char value", {{"page", 12345}}, 20,
           "Da8QDY/rSUM/TI7dzXGFnmqRnRjp20IGBrnIMraNIdU3ciLgYakkxZHNnCfqFj7U"},
    Vector{"text and number values", {{"page", 1}, {"user_token", "abc"}}, 40,
           "0s2LSOa/zW2b+Omv6x7WTdOPl3usUgK9vAH07K0ZZR3AcQQF3uTq214P0bj1CcTlN3Ii4GGpJMWRzZwn6hY+1A=="},
    Vector{"a JSON text value goes as an escaped string", {{"data", "{\"a\":1}"}, {"type", 4}}, 40,
           "GUqtlsCXhkUE6nCGCnxWMCvrCrc2Y6jNYLdsizVl5fBxHs0BUzr6J05yqQgNLF86N3Ii4GGpJMWRzZwn6hY+1A=="},
    Vector{"non-ASCII text as UTF-8", {{"name", QStringLiteral("小明")}}, 24,
           "wkO6mBIEGZVXvRnEJ7HZjB+Iy0sKb/cCK0egUv/E/wc3ciLgYakkxZHNnCfqFj7U"}),
    testsupport::CaseNames());

TEST(Cipher, KeyMustBe16Or32Characters)
{
    EXPECT_TRUE(AESEncode::AESEncrypt("x", "short").isNull());
    EXPECT_TRUE(AESEncode::AESEncrypt("x", QString()).isNull());
    EXPECT_TRUE(KXEncode::encodeParams({}, "0123456789abcde").isEmpty());
    // A 32-character key uses its first 16 bytes only.
    EXPECT_EQ(AESEncode::AESEncrypt("e30=", kKey + "ZZZZZZZZZZZZZZZZ"), AESEncode::AESEncrypt("e30=", kKey));
}

TEST(Cipher, DecryptGivesTheTextWithItsZeroFill)
{
    const QString c = AESEncode::AESEncrypt(QStringLiteral("eyJwYWdlIjoxfQ=="), kKey);   // 16 chars
    const QString plain = AESEncode::AESDecrypt(c, kKey);
    EXPECT_EQ(plain, QStringLiteral("eyJwYWdlIjoxfQ==") + QString(16, QChar(0)));
    EXPECT_TRUE(AESEncode::AESDecrypt(c, "fedcba9876543210").isNull());   // wrong key: bad padding
    EXPECT_TRUE(AESEncode::AESDecrypt("not base64!", kKey).isNull());
}

TEST(Cipher, RoundTripThroughTheServersDecipher)
{
    const QVariantMap params{{"user_token", "t+/="}, {"lastupdate", "0"}, {"page", 3},
                             {"data", "{\"openid\":\"x\"}"}, {"nick", QStringLiteral("观众")}};
    const std::optional<QJsonValue> back = KXEncode::decodeValue(KXEncode::encodeParamsValue(params, kKey), kKey);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->toObject(), QJsonObject::fromVariantMap(params));

    EXPECT_FALSE(KXEncode::decodeValue(KXEncode::encodeParamsValue(params, kKey), "fedcba9876543210"));
    EXPECT_FALSE(KXEncode::decodeValue(QStringLiteral("AAAA"), kKey));

    // A reply whose value is enciphered the same way; a null value gives nothing.
    QVariantMap reply{{"code", 200}, {"value", KXEncode::encodeParamsValue({{"a", 1}}, kKey)}};
    EXPECT_EQ(KXEncode::decodeWithResponse(reply, kKey)->toObject().value("a").toInt(), 1);
    reply["value"] = QVariant::fromValue(nullptr);
    EXPECT_FALSE(KXEncode::decodeWithResponse(reply, kKey));
}

} // namespace CipherTestCases
