#pragma once
#include "media/RtmpSender.h"

#include <QByteArray>
#include <cstdint>
#include <deque>
#include <functional>

namespace media {

// Puts the FLV tags of the audio and the video stream into one timestamp order before they are sent, the
// way a muxer interleaves: a tag waits until the other stream has reached its time. The encoders hand out
// sound later than pictures of the same moment (the AAC encoder holds two frames back), so sent as they
// come the stream would step back in time on every sound tag, which servers that keep the last group of
// pictures do not take. Each stream's own tags must come in timestamp order. A stream that falls more than
// maxWaitMs behind the other no longer holds it up.
class TagInterleaver {
public:
    enum class Stream { Audio = 0, Video = 1 };
    using Sink = std::function<void(QByteArray tag, RtmpSender::Kind kind)>;

    explicit TagInterleaver(Sink sink, int64_t maxWaitMs = 1000);

    void push(Stream stream, int64_t timestampMs, QByteArray tag, RtmpSender::Kind kind);
    // Tags that wait, in timestamp order.
    int waiting() const { return int(m_queues[0].size() + m_queues[1].size()); }

private:
    struct Entry {
        int64_t timestampMs;
        QByteArray tag;
        RtmpSender::Kind kind;
    };
    void release();
    void sendFront(int stream);

    Sink m_sink;
    int64_t m_maxWaitMs;
    std::deque<Entry> m_queues[2];
    int64_t m_newest[2];
    bool m_started[2] = {false, false};
};

} // namespace media
