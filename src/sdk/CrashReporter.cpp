/*
 * Holds the process-wide crash reporter and lets a caller swap it. The reporter starts as a
 * LocalCrashReporter, created the first time shared() or setShared() is called.
 */
#include "sdk/CrashReporter.h"
#include "sdk/LocalCrashReporter.h"

#include <utility>

namespace sdk {

namespace CrashReporterDetail {
std::unique_ptr<CrashReporter>& instance()
{
    static std::unique_ptr<CrashReporter> current = std::make_unique<LocalCrashReporter>();
    return current;
}
} // namespace CrashReporterDetail

CrashReporter& CrashReporter::shared()
{
    return *CrashReporterDetail::instance();
}

std::unique_ptr<CrashReporter> CrashReporter::setShared(std::unique_ptr<CrashReporter> reporter)
{
    if (!reporter)
        return nullptr;
    // The previous reporter goes back to the caller. A reference taken from shared() before the
    // swap becomes invalid once that returned pointer is dropped.
    return std::exchange(CrashReporterDetail::instance(), std::move(reporter));
}

} // namespace sdk
