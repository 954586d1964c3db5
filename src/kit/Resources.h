#pragma once
#include <QString>

namespace kit {

// Folder of the generated pictures and sounds: env ZUVIN_ASSETS, else "<application dir>/assets".
QString assetsDir();

// Full path of a named resource, or an empty string when there is none (a missing resource is never an
// error). Looks in assetsDir(), then in the hand-written data files ("<application dir>/resources", else
// "$ZUVIN_SOURCE_DIR/resources"). A name without extension finds a PNG picture ("lv3" -> "lv3.png") or a
// WAV sound; a named ".mp3" sound maps to the generated ".wav" of the same base name. Names that are
// absolute or climb out of the folders ("..") find nothing.
QString resourcePath(const QString& name);

} // namespace kit
