/*
 * Keeps the newest picture under a mutex and posts at most one queued delivery at a time.
 */
#include "media/LatestFrame.h"

namespace media {

void LatestFrame::put(QImage frame, QObject* receiver, std::function<void(const QImage&)> deliver)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending = std::move(frame);
        // The call already posted will pick up this newer picture.
        if (m_posted)
            return;
        m_posted = true;
    }
    QMetaObject::invokeMethod(receiver, [this, deliver = std::move(deliver)] {
        const QImage latest = take();
        // The picture is null when clear() ran after the post.
        if (!latest.isNull())
            deliver(latest);
    }, Qt::QueuedConnection);
}

void LatestFrame::clear()
{
    std::lock_guard lock(m_mutex);
    m_pending = QImage();
}

QImage LatestFrame::take()
{
    std::lock_guard lock(m_mutex);
    // Resetting the flag lets the next put post again.
    m_posted = false;
    return std::exchange(m_pending, QImage());
}

} // namespace media
