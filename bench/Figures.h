#pragma once
#include <algorithm>
#include <chrono>
#include <vector>

namespace benchfigures {

// Milliseconds between two moments of the steady clock (to now by default).
inline double msSince(std::chrono::steady_clock::time_point from,
                      std::chrono::steady_clock::time_point to = std::chrono::steady_clock::now())
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The value at fraction p (0..1) of the values in order, the nearest rank; 0 for no values.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

} // namespace benchfigures
