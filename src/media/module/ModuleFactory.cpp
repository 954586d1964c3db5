/*
 * Implements the module's MediaFactory. Each create call returns a new ModulePlayer or
 * ModulePublisher that the caller owns, and the camera check is answered by CameraCapture.
 */
#include "media/module/ModuleFactory.h"

#include "media/CameraCapture.h"
#include "media/module/ModulePlayer.h"
#include "media/module/ModulePublisher.h"

namespace media {

std::unique_ptr<StreamPlayer> ModuleFactory::createPlayer()
{
    return std::make_unique<ModulePlayer>();
}

std::unique_ptr<StreamPublisher> ModuleFactory::createPublisher()
{
    return std::make_unique<ModulePublisher>();
}

bool ModuleFactory::cameraAvailable() const
{
    return CameraCapture::cameraAvailable();
}

} // namespace media

extern "C" media::MediaFactory* zuvinMediaFactory()
{
    // Built on the first call; every later call returns the same address.
    static media::ModuleFactory factory;
    return &factory;
}
