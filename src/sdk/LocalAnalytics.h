#pragma once
#include "sdk/Analytics.h"
#include "sdk/CallRecorder.h"

namespace sdk {

// Stand-in that remembers what it was asked. Operations: "start" (appKey, channelId).
class LocalAnalytics : public Analytics, public CallRecorder {
public:
    void start(const QString& appKey, const QString& channelId) override;
    bool isStarted() const { return m_started; }

private:
    bool m_started = false;
};

} // namespace sdk
