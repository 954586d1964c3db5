#pragma once
#include <QString>

namespace media {

class MediaFactory;

// The media layer (FFmpeg, librtmp, the capture and encoding pipeline) is a module of its own,
// libzuvin_media.so beside the executable (kit::RuntimeModule), opened when a room first needs a stream:
// the launch loads no video library. Main thread only.
class MediaModule {
public:
    static inline const QString kFileName = QStringLiteral("libzuvin_media.so");

    // The module's factory, opening the module on the first call; nullptr (and errorString()) when it is
    // missing or of another interface version.
    static MediaFactory* factory();
    static bool isLoaded();
    static QString errorString();
};

} // namespace media
