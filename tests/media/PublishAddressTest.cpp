/*
 * A table-driven check of media::buildPublishAddress. Each AddressCase gives a JSON stream
 * description and a nonce, plus either the exact RTMP URL expected or an empty string meaning the
 * description must be refused. A built address must also give a redacted() form that carries
 * neither the key nor the token. A refusal must carry an error text and no URL. Case names in test
 * output come from the name field through testsupport::CaseNames.
 */
#include "media/PublishAddress.h"
#include "common/CaseNames.h"

#include <gtest/gtest.h>

namespace PublishAddressTestCases {

using testsupport::PrintTo;

// One table row; the rows cover both security modes, empty and malformed input, and descriptions
// with a missing or unsafe field.
struct AddressCase {
    const char* name;
    // Raw text handed to the builder; it may be empty, blank or not JSON at all.
    const char* description;
    // Only dynamic security uses the nonce, which then appears in the URL as nonce=N next to the
    // token.
    qint64 nonce;
    // The URL is compared with a.url as exact text, so encoding and parameter order matter; for
    // example, the key a&b=c d must come out as a%26b%3Dc%20d.
    const char* url; // empty: refused
};

// Tokens were computed independently: HMAC-SHA1 of "/HUB/TITLE?nonce=N" with the key, URL-safe Base64
// without padding.
const AddressCase kAddressCases[] = {
    {"static", R"({"hub":"live","title":"room42","publishKey":"secret1","publishSecurity":"static",
                  "hosts":{"publish":{"rtmp":"127.0.0.1:1935"}}})",
     0, "rtmp://127.0.0.1:1935/live/room42?key=secret1"},
    {"static key is percent-encoded", R"({"hub":"live","title":"room42","publishKey":"a&b=c d",
                  "publishSecurity":"static","hosts":{"publish":{"rtmp":"pub.example"}}})",
     0, "rtmp://pub.example/live/room42?key=a%26b%3Dc%20d"},
    {"dynamic", R"({"hub":"live","title":"room42","publishKey":"secret1","publishSecurity":"dynamic",
                  "hosts":{"publish":{"rtmp":"127.0.0.1:1935"}}})",
     1700000000, "rtmp://127.0.0.1:1935/live/room42?nonce=1700000000&token=OifHkcP35H0y3ET_Q58_HO6cNAA"},
    {"dynamic nonce 0", R"({"hub":"hub-a","title":"t_1","publishKey":"k3y","publishSecurity":"dynamic",
                  "hosts":{"publish":{"rtmp":"h"}},"disabled":false,"id":"x","profiles":[]})",
     0, "rtmp://h/hub-a/t_1?nonce=0&token=AlG6_xbiXPEarMmEYX1TwvSNE-U"},
    {"empty", "", 0, ""},
    {"blank", "  \n", 0, ""},
    {"not JSON", "rtmp://127.0.0.1/live/x", 0, ""},
    {"JSON array", "[1,2]", 0, ""},
    {"disabled", R"({"hub":"live","title":"a","publishKey":"k","publishSecurity":"static","disabled":true,
                  "hosts":{"publish":{"rtmp":"h"}}})",
     0, ""},
    {"no host", R"({"hub":"live","title":"a","publishKey":"k","publishSecurity":"static","hosts":{}})", 0, ""},
    {"host with path", R"({"hub":"live","title":"a","publishKey":"k","publishSecurity":"static",
                  "hosts":{"publish":{"rtmp":"evil/x?"}}})",
     0, ""},
    {"no hub", R"({"title":"a","publishKey":"k","publishSecurity":"static","hosts":{"publish":{"rtmp":"h"}}})", 0, ""},
    {"title with query", R"({"hub":"live","title":"a?key=other","publishKey":"k","publishSecurity":"static",
                  "hosts":{"publish":{"rtmp":"h"}}})",
     0, ""},
    {"title with slash", R"({"hub":"live","title":"../a","publishKey":"k","publishSecurity":"static",
                  "hosts":{"publish":{"rtmp":"h"}}})",
     0, ""},
    {"no key", R"({"hub":"live","title":"a","publishSecurity":"static","hosts":{"publish":{"rtmp":"h"}}})", 0, ""},
    {"unknown security", R"({"hub":"live","title":"a","publishKey":"k","publishSecurity":"none",
                  "hosts":{"publish":{"rtmp":"h"}}})",
     0, ""},
};

class PublishAddressTable : public ::testing::TestWithParam<AddressCase> {};

TEST_P(PublishAddressTable, BuildsOrRefuses)
{
    const AddressCase& c = GetParam();
    // The description is decoded from UTF-8 and passed to the builder together with the row's
    // nonce.
    const media::PublishAddress a = media::buildPublishAddress(QString::fromUtf8(c.description), c.nonce);
    // *c.url tests the first character, so an empty expected URL selects the refusal branch.
    if (*c.url) {
        // A failed build prints its error text, which makes an unexpected refusal readable in test
        // output.
        EXPECT_TRUE(a.ok) << a.error.toStdString();
        EXPECT_EQ(a.url.toStdString(), c.url);
        // What may be logged carries neither the key nor the token.
        EXPECT_FALSE(a.redacted().contains(QLatin1String("key=")));
        EXPECT_FALSE(a.redacted().contains(QLatin1String("token=")));
        // The redacted form still starts with the scheme, so it remains recognisable as an RTMP
        // address.
        EXPECT_TRUE(a.redacted().startsWith(QLatin1String("rtmp://")));
    } else {
        EXPECT_FALSE(a.ok);
        EXPECT_TRUE(a.url.isEmpty());
        // Every refusal, including one for an empty description, must explain itself with a
        // non-empty error.
        EXPECT_FALSE(a.error.isEmpty());
    }
}

// ValuesIn runs the test once for each row of kAddressCases.
INSTANTIATE_TEST_SUITE_P(Descriptions, PublishAddressTable, ::testing::ValuesIn(kAddressCases),
                         testsupport::CaseNames());

} // namespace PublishAddressTestCases
