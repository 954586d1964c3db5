#pragma once

#include <QString>

namespace kit {

// The checkout this build was made from: $ZUVIN_SOURCE_DIR when set, else the folder the build was configured
// from. Where a program finds its settings, data files and helper scripts when nothing beside it has them.
// Only its own source file knows the folder, so no other object of the build depends on where the checkout is
// (a second clone shares their cached objects).
QString sourceTree();

} // namespace kit
