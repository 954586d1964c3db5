#pragma once
#include <QVideoFrame>

#include <deque>
#include <mutex>
#include <vector>

namespace media {

// What the camera and the microphone deliver, handed from Qt Multimedia's threads to the publishing
// thread: the newest picture and the samples not taken yet.
class CaptureFeed {
public:
    static constexpr int kSampleRate = 44100; // mono float samples

    void setPicture(const QVideoFrame& frame, bool mirrored);
    // The newest picture, or an invalid frame before the first one.
    QVideoFrame picture(bool* mirrored) const;

    void setHasMicrophone(bool has);
    bool hasMicrophone() const;
    void addSamples(const float* samples, int count);
    // Takes up to `max` samples; returns how many were taken.
    int takeSamples(float* out, int max);
    int pendingSamples() const;

private:
    mutable std::mutex m_mutex;
    QVideoFrame m_picture;
    bool m_mirrored = false;
    bool m_hasMicrophone = false;
    std::deque<float> m_samples;
};

} // namespace media
