#pragma once
#include "media/StreamPlayer.h"
#include "media/StreamPublisher.h"

#include <memory>

namespace media {

// What the media module offers: players, publishers and the camera test. The module's one exported
// function, kMediaFactoryEntry, returns its factory (owned by the module, alive until the process ends).
class MediaFactory {
public:
    // Raised whenever these interfaces change, so that a stale module is refused.
    static constexpr int kInterfaceVersion = 1;

    virtual ~MediaFactory() = default;
    virtual int interfaceVersion() const = 0;
    virtual std::unique_ptr<StreamPlayer> createPlayer() = 0;
    virtual std::unique_ptr<StreamPublisher> createPublisher() = 0;
    // The machine has a camera.
    virtual bool cameraAvailable() const = 0;
};

using MediaFactoryEntry = MediaFactory* (*)();
inline constexpr const char* kMediaFactoryEntry = "zuvinMediaFactory";

} // namespace media
