/*
 * Keeps one process-wide SocialHub in a replaceable owning slot and maps each share target to its
 * platform family.
 */
#include "sdk/SocialHub.h"
#include "sdk/LocalSocialHub.h"

#include <utility>

namespace sdk {

namespace SocialHubDetail {
std::unique_ptr<SocialHub>& instance()
{
    // Built on first use as a LocalSocialHub; setShared later swaps what this slot owns.
    static std::unique_ptr<SocialHub> current = std::make_unique<LocalSocialHub>();
    return current;
}
} // namespace SocialHubDetail

SocialHub& SocialHub::shared()
{
    return *SocialHubDetail::instance();
}

std::unique_ptr<SocialHub> SocialHub::setShared(std::unique_ptr<SocialHub> hub)
{
    if (!hub)
        return nullptr;
    // The old hub goes back to the caller, and references taken from shared() before the swap
    // still point at it.
    return std::exchange(SocialHubDetail::instance(), std::move(hub));
}

int SocialHub::familyOf(int platform)
{
    switch (platform) {
    case WechatSession:
    case WechatTimeline:
    // A family number passed in maps to itself.
    case WechatFamily: return WechatFamily;
    case QQFriend:
    case QZone:
    case QQFamily: return QQFamily;
    case SinaWeibo: return SinaWeibo;
    default: return 0;
    }
}

} // namespace sdk
