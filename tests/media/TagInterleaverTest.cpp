#include "media/TagInterleaver.h"
#include "common/CaseNames.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TagInterleaverTestCases {

using testsupport::PrintTo;

using media::TagInterleaver;
using Kind = media::RtmpSender::Kind;

struct Push {
    char stream; // 'a' or 'v'
    int64_t ms;
};

struct OrderCase {
    const char* name;
    std::vector<Push> pushes;
    std::string sent; // tags sent by the end, as "a20 v33 ..."
};

std::string tagName(const Push& p)
{
    return std::string(1, p.stream) + std::to_string(p.ms);
}

class TagInterleaverOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(TagInterleaverOrder, SendsInOneTimestampOrder)
{
    const OrderCase& c = GetParam();
    std::string sent;
    TagInterleaver interleaver([&](QByteArray tag, Kind) { sent += (sent.empty() ? "" : " ") + tag.toStdString(); }, 1000);
    for (const Push& p : c.pushes)
        interleaver.push(p.stream == 'a' ? TagInterleaver::Stream::Audio : TagInterleaver::Stream::Video, p.ms,
                         QByteArray::fromStdString(tagName(p)), Kind::Audio);
    EXPECT_EQ(sent, c.sent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TagInterleaverOrder,
    ::testing::Values(
        // Pictures come out of the encoder before the sound of their time: they wait for it.
        OrderCase{"soundLags",
                  {{'v', 0}, {'v', 33}, {'v', 66}, {'a', 0}, {'a', 23}, {'a', 46}, {'v', 100}, {'a', 69}, {'a', 92}},
                  "a0 v0 a23 v33 a46 v66 a69 a92"},
        // Equal times: the sound first.
        OrderCase{"tie", {{'v', 40}, {'a', 40}, {'a', 60}}, "a40 v40"},
        // A stream that stops (or never starts) holds the other up no longer than a second.
        OrderCase{"silentStream", {{'v', 0}, {'v', 500}, {'v', 1000}, {'v', 1001}, {'v', 1600}}, "v0 v500"}),
    testsupport::CaseNames());

} // namespace TagInterleaverTestCases
