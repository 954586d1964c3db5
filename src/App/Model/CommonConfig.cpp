/*
 * Derives the length of one gift combo step.
 */
#include "App/Model/CommonConfig.h"
#include <algorithm>

double CommonConfig::comboStepSeconds() const
{
    if (!hasComboCountdown())
        return 0;
    // A negative total time counts as 0; for example, 10 seconds over 5 steps gives 2.
    return std::max<double>(0, double(gift_hit_time)) / double(gift_hit_total);
}
