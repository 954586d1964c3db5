/*
 * Clamps the configured level to a valid preset index; for example, level 7 with 5 presets gives
 * 4.
 */
#include "App/Model/LiveConfig.h"
#include <algorithm>

int LiveConfig::presetIndex(int presetCount) const
{
    if (presetCount <= 0)
        return 0;
    return int(std::clamp<qint64>(level, 0, presetCount - 1));
}
