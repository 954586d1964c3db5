/*
 * Hands camera pictures and microphone samples from the capture threads to their reader. One mutex
 * guards the picture, its mirror flag, the microphone flag and the sample queue.
 */
#include "media/CaptureFeed.h"

#include <algorithm>

namespace media {

void CaptureFeed::setPicture(const QVideoFrame& frame, bool mirrored)
{
    std::lock_guard lock(m_mutex);
    m_picture = frame;
    m_mirrored = mirrored;
}

QVideoFrame CaptureFeed::picture(bool* mirrored) const
{
    std::lock_guard lock(m_mutex);
    *mirrored = m_mirrored;
    return m_picture;
}

void CaptureFeed::setHasMicrophone(bool has)
{
    std::lock_guard lock(m_mutex);
    m_hasMicrophone = has;
    if (!has)
        m_samples.clear();
}

bool CaptureFeed::hasMicrophone() const
{
    std::lock_guard lock(m_mutex);
    return m_hasMicrophone;
}

void CaptureFeed::addSamples(const float* samples, int count)
{
    std::lock_guard lock(m_mutex);
    m_samples.insert(m_samples.end(), samples, samples + count);
    // Keep at most two seconds: a stalled reader loses the oldest sound, not memory.
    const size_t cap = size_t(kSampleRate) * 2;
    // With a cap of 88200: holding 88000 and adding 1000 gives 89000, so the oldest 800 are
    // erased.
    if (m_samples.size() > cap)
        m_samples.erase(m_samples.begin(), m_samples.begin() + std::ptrdiff_t(m_samples.size() - cap));
}

int CaptureFeed::takeSamples(float* out, int max)
{
    std::lock_guard lock(m_mutex);
    // Returns 0 when nothing is queued; only the samples copied out are erased.
    const int n = std::min<int>(max, int(m_samples.size()));
    std::copy_n(m_samples.begin(), n, out);
    m_samples.erase(m_samples.begin(), m_samples.begin() + n);
    return n;
}

int CaptureFeed::pendingSamples() const
{
    std::lock_guard lock(m_mutex);
    return int(m_samples.size());
}

} // namespace media
