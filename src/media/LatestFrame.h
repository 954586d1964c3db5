#pragma once
#include <QImage>
#include <QObject>

#include <functional>
#include <mutex>

namespace media {

// Hands pictures from a worker thread to the thread of a receiving object, keeping only the newest: a
// picture the receiver has not taken yet is replaced by the next one, never queued behind it. The owner
// (usually the receiver itself) must outlive the receiver's queued calls, which it does when it is a
// member of the receiver.
class LatestFrame {
public:
    // Any thread: keeps `frame`; the first put since the last take posts one call to `deliver` on the
    // receiver's thread, with the newest picture by then. Nothing is delivered once the receiver is gone.
    void put(QImage frame, QObject* receiver, std::function<void(const QImage&)> deliver);
    // Drops a picture that waits (its posted call then delivers nothing).
    void clear();

private:
    QImage take();

    std::mutex m_mutex;
    QImage m_pending;
    bool m_posted = false;
};

} // namespace media
