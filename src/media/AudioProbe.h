#pragma once
#include <QString>
#include <optional>

namespace media {

// Reads how long a recording plays, from the file itself. The demuxer library is opened at the first call
// (not at launch) and stays open.
class AudioProbe {
public:
    // The playing time in seconds of the audio in the file; none when the file does not open as audio or
    // the demuxer library is missing.
    static std::optional<double> durationSeconds(const QString& path);
};

} // namespace media
