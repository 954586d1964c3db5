#pragma once
#include "base/Clock.h"

namespace kit {

// The kit's clock is the application's one clock (base/Clock.h).
using Clock = base::Clock;

} // namespace kit
