/*
 * Finds the multimedia module's exported entry function through RuntimeModule and returns its
 * backend only when that backend reports the interface version this build expects.
 */
#include "kit/Multimedia.h"

#include "kit/Log.h"
#include "kit/MultimediaBackend.h"
#include "kit/RuntimeModule.h"

namespace kit {

MultimediaBackend* Multimedia::backend()
{
    const auto entry = reinterpret_cast<MultimediaBackendEntry>(RuntimeModule::entry(kFileName, kMultimediaBackendEntry));
    MultimediaBackend* backend = entry ? entry() : nullptr;
    if (backend && backend->interfaceVersion() != MultimediaBackend::kInterfaceVersion) {
        // The version mismatch is logged once per process; later calls still return null, without
        // logging.
        static bool told = false;
        if (!told) {
            told = true;
            logWarning(QStringLiteral("Multimedia | load | the module is of another interface version"));
        }
        return nullptr;
    }
    return backend;
}

bool Multimedia::isLoaded()
{
    return RuntimeModule::isLoaded(kFileName);
}

} // namespace kit
