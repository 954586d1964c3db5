#include "media/TagInterleaver.h"

namespace media {

TagInterleaver::TagInterleaver(Sink sink, int64_t maxWaitMs)
    : m_sink(std::move(sink)), m_maxWaitMs(maxWaitMs), m_newest{0, 0}
{
}

void TagInterleaver::push(Stream stream, int64_t timestampMs, QByteArray tag, RtmpSender::Kind kind)
{
    const int s = int(stream);
    m_queues[s].push_back({timestampMs, std::move(tag), kind});
    m_newest[s] = timestampMs;
    m_started[s] = true;
    release();
}

void TagInterleaver::sendFront(int stream)
{
    Entry e = std::move(m_queues[stream].front());
    m_queues[stream].pop_front();
    m_sink(std::move(e.tag), e.kind);
}

void TagInterleaver::release()
{
    for (;;) {
        const bool audio = !m_queues[0].empty();
        const bool video = !m_queues[1].empty();
        if (audio && video) {
            // The older one goes first; on a tie the sound, which the picture of that moment needs.
            sendFront(m_queues[1].front().timestampMs < m_queues[0].front().timestampMs ? 1 : 0);
            continue;
        }
        if (!audio && !video)
            return;
        const int s = audio ? 0 : 1;
        const int other = 1 - s;
        const int64_t head = m_queues[s].front().timestampMs;
        // The other stream already passed this time (its next tags come later), or it lags too far to wait for.
        const bool otherPassed = m_started[other] && m_newest[other] >= head;
        const bool waitedTooLong = m_newest[s] - head > m_maxWaitMs;
        if (!otherPassed && !waitedTooLong)
            return;
        sendFront(s);
    }
}

} // namespace media
