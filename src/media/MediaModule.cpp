/*
 * Loads the media module through kit::RuntimeModule, finds its exported entry function and hands
 * out the factory only when its interface version matches this build's.
 */
#include "media/MediaModule.h"

#include "kit/RuntimeModule.h"
#include "media/MediaFactory.h"

namespace media {

MediaFactory* MediaModule::factory()
{
    const auto entry = reinterpret_cast<MediaFactoryEntry>(kit::RuntimeModule::entry(kFileName, kMediaFactoryEntry));
    MediaFactory* factory = entry ? entry() : nullptr;
    return factory && factory->interfaceVersion() == MediaFactory::kInterfaceVersion ? factory : nullptr;
}

bool MediaModule::isLoaded()
{
    return kit::RuntimeModule::isLoaded(kFileName);
}

QString MediaModule::errorString()
{
    // A module that opened but yields no accepted factory is reported as a version mismatch, not
    // with the loader's error text.
    if (kit::RuntimeModule::isLoaded(kFileName) && !factory())
        return QStringLiteral("the media module is of another interface version");
    return kit::RuntimeModule::errorString(kFileName);
}

} // namespace media
