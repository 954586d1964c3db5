#include "sdk/SocialHub.h"
#include "sdk/LocalSocialHub.h"

namespace sdk {

namespace SocialHubDetail {
std::unique_ptr<SocialHub>& instance()
{
    static std::unique_ptr<SocialHub> current = std::make_unique<LocalSocialHub>();
    return current;
}
} // namespace SocialHubDetail

SocialHub& SocialHub::shared()
{
    return *SocialHubDetail::instance();
}

void SocialHub::setShared(std::unique_ptr<SocialHub> hub)
{
    if (hub)
        SocialHubDetail::instance() = std::move(hub);
}

} // namespace sdk
