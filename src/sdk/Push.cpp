/*
 * Holds the process-wide push object, a LocalPush until setShared installs another.
 */
#include "sdk/Push.h"
#include "sdk/LocalPush.h"

#include <utility>

namespace sdk {

namespace PushDetail {
std::unique_ptr<Push>& instance()
{
    static std::unique_ptr<Push> current = std::make_unique<LocalPush>();
    return current;
}
} // namespace PushDetail

Push& Push::shared()
{
    return *PushDetail::instance();
}

std::unique_ptr<Push> Push::setShared(std::unique_ptr<Push> push)
{
    // A null replacement changes nothing and returns null.
    if (!push)
        return nullptr;
    return std::exchange(PushDetail::instance(), std::move(push));
}

} // namespace sdk
