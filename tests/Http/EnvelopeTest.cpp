/*
 * Parses reply bodies into HTTPEnvelope and checks how the code member is read and classified. A
 * parameterized table gives each body with its expected object flag, numeric code, and success,
 * not-modified and session-invalid flags. A second test checks that message, value, time and
 * unknown members keep their JSON form.
 */
#include "Http/HTTPEnvelope.h"
#include "common/CaseNames.h"

#include <gtest/gtest.h>

namespace EnvelopeTestCases {

using testsupport::PrintTo;

struct EnvelopeCase {
    const char* name;
    const char* body;
    bool isObject;
    qint64 code;
    bool success, notModified, sessionInvalid;
};

// Only the case name is printed, so gtest output names a row rather than dumping its fields.
void PrintTo(const EnvelopeCase& c, std::ostream* os) { *os << c.name; }

class Envelopes : public ::testing::TestWithParam<EnvelopeCase> {};

// parse must return an envelope for any body. A non-object body yields code 0 and every flag
// false.
TEST_P(Envelopes, ParseWithoutFailing)
{
    const EnvelopeCase& c = GetParam();
    const HTTPEnvelope e = HTTPEnvelope::parse(QByteArray(c.body));
    EXPECT_EQ(e.isObject, c.isObject);
    EXPECT_EQ(e.codeValue(), c.code);
    EXPECT_EQ(e.isSuccess(), c.success);
    EXPECT_EQ(e.isNotModified(), c.notModified);
    EXPECT_EQ(e.isSessionInvalid(), c.sessionInvalid);
    if (!c.isObject) {
        // A body that is not an object holds no member at all.
        EXPECT_FALSE(e.hasCode());
        EXPECT_FALSE(e.hasTime());
        EXPECT_TRUE(e.value.isUndefined());
    }
}

// Only 200, as a number or as text, counts as success, and 201 means not modified only as a
// number. Text codes read their leading integer after blanks, so " 401" marks the session invalid.
// Fractions cut toward zero, oversized text stays at the qint64 maximum, and a missing, null or
// object code reads as 0.
INSTANTIATE_TEST_SUITE_P(Table, Envelopes, ::testing::Values(
    EnvelopeCase{"number 200", R"({"code":200,"message":"ok","value":{"a":1},"time":5})", true, 200, true, false, false},
    EnvelopeCase{"text 200 passes", R"({"code":"200"})", true, 200, true, false, false},
    EnvelopeCase{"number 201 is not modified", R"({"code":201})", true, 201, false, true, false},
    EnvelopeCase{"text 201 is not 'not modified'", R"({"code":"201"})", true, 201, false, false, false},
    EnvelopeCase{"text 401 still reads as 401", R"({"code":" 401"})", true, 401, false, false, true},
    EnvelopeCase{"fraction cut toward zero", R"({"code":200.7})", true, 200, true, false, false},
    EnvelopeCase{"text with trailing letters", R"({"code":"500abc"})", true, 500, false, false, false},
    EnvelopeCase{"no code", R"({"message":"x"})", true, 0, false, false, false},
    EnvelopeCase{"null code", R"({"code":null})", true, 0, false, false, false},
    EnvelopeCase{"object code", R"({"code":{"a":200}})", true, 0, false, false, false},
    EnvelopeCase{"huge code text held at the limit", R"({"code":"99999999999999999999999"})", true,
                 std::numeric_limits<qint64>::max(), false, false, false},
    EnvelopeCase{"array body", R"([{"code":200}])", false, 0, false, false, false},
    EnvelopeCase{"not JSON", "<html>oops</html>", false, 0, false, false, false},
    EnvelopeCase{"empty body", "", false, 0, false, false, false},
    EnvelopeCase{"cut short", R"({"code":200,"value":{)", false, 0, false, false, false}),
    testsupport::CaseNames());

TEST(Envelope, KeepsMembersAsTheyCame)
{
    // The time member stays the text "1700" and is not converted. The unknown member count stays
    // reachable through raw.
    const HTTPEnvelope e = HTTPEnvelope::parse(R"({"code":200,"message":7,"value":[1],"time":"1700","count":15})");
    EXPECT_FALSE(e.hasMessage);          // a message that is not text reads as empty
    EXPECT_TRUE(e.message.isEmpty());
    EXPECT_TRUE(e.value.isArray());
    EXPECT_TRUE(e.hasTime());
    EXPECT_EQ(e.time.toString(), "1700");
    EXPECT_EQ(e.raw.value("count").toInt(), 15);
    const HTTPEnvelope none = HTTPEnvelope::parse(R"({"code":200})");
    EXPECT_FALSE(none.hasTime());
    EXPECT_TRUE(none.value.isUndefined());
}

} // namespace EnvelopeTestCases
