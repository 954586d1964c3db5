#include "media/RgbConverter.h"

#include <gtest/gtest.h>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
}

namespace RgbConverterTestCases {

using media::RgbConverter;

TEST(RgbConverter, CoverSizeKeepsTheAspectAndCoversTheView)
{
    struct Case {
        QSize source, cover, expected;
    };
    const Case cases[] = {
        {{320, 240}, {100, 100}, {134, 100}},    // the height sets the scale, the width rounds up
        {{480, 800}, {750, 1334}, {801, 1334}},  // a 3:5 clip on a 375 x 667 screen at 2x
        {{360, 640}, {720, 1280}, {720, 1280}},  // the same aspect: exact
        {{1280, 720}, {375, 667}, {1186, 667}},  // landscape on a portrait view
        {{320, 240}, {}, {320, 240}},            // no size asked: the picture's own
        {{320, 240}, {8000, 100}, {320, 240}},   // an absurd size is not made
    };
    for (const Case& c : cases)
        EXPECT_EQ(RgbConverter::coverSize(c.source, c.cover), c.expected) << c.source.width() << "x" << c.source.height();
}

TEST(RgbConverter, ScalesADecodedPictureToTheCoverSize)
{
    AVFrame* frame = av_frame_alloc();
    ASSERT_NE(frame, nullptr);
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = 320;
    frame->height = 240;
    ASSERT_GE(av_frame_get_buffer(frame, 0), 0);
    // Mid grey everywhere.
    for (int plane = 0; plane < 3; ++plane) {
        const int h = plane == 0 ? 240 : 120;
        for (int y = 0; y < h; ++y)
            memset(frame->data[plane] + y * frame->linesize[plane], 128, size_t(plane == 0 ? 320 : 160));
    }
    RgbConverter converter;
    const QImage own = converter.convert(*frame);
    EXPECT_EQ(own.size(), QSize(320, 240));
    const QImage covering = converter.convert(*frame, QSize(100, 100));
    EXPECT_EQ(covering.size(), QSize(134, 100));
    EXPECT_NEAR(qGreen(covering.pixel(67, 50)), qGreen(own.pixel(160, 120)), 2);
    av_frame_free(&frame);
}

} // namespace RgbConverterTestCases
