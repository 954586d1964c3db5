#pragma once
#include "devserver/DevServer.h"
#include "common/TestSupport.h"

namespace testsupport {

// The options of a devserver that a test starts: with no RTMP server of the test's own, the stream
// addresses that the world hands out lead to the port the test binary holds closed, not to a default port
// where some other RTMP server may listen.
inline devserver::DevServer::Options devServerOptions()
{
    devserver::DevServer::Options options;
    options.rtmpBase = QStringLiteral("rtmp://%1/live").arg(closedHost());
    return options;
}

} // namespace testsupport
