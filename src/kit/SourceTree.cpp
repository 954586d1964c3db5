/*
 * The environment's ZUVIN_SOURCE_DIR when set, else the compiled-in value.
 */
#include "kit/SourceTree.h"

namespace kit {

QString sourceTree()
{
    return qEnvironmentVariable("ZUVIN_SOURCE_DIR", QStringLiteral(ZUVIN_SOURCE_DIR));
}

} // namespace kit
