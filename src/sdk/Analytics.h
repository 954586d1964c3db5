#pragma once
#include <QString>
#include <memory>

namespace sdk {

// The usage-analytics service: started once at launch with the application's key and channel.
class Analytics {
public:
    virtual ~Analytics() = default;

    // The service in use (a LocalAnalytics unless replaced).
    static Analytics& shared();
    // Installs a replacement and hands back the one it replaces (nothing, and no change, for a null one).
    static std::unique_ptr<Analytics> setShared(std::unique_ptr<Analytics> analytics);

    virtual void start(const QString& appKey, const QString& channelId) = 0;
};

} // namespace sdk
