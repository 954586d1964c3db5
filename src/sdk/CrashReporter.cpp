#include "sdk/CrashReporter.h"
#include "sdk/LocalCrashReporter.h"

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

void CrashReporter::setShared(std::unique_ptr<CrashReporter> reporter)
{
    if (reporter)
        CrashReporterDetail::instance() = std::move(reporter);
}

} // namespace sdk
