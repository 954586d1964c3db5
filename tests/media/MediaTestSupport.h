#pragma once
#include "rtmp/RtmpServer.h"

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <ostream>
#include <string>

namespace mediatest {

using ServerKind = media::testing::RtmpServer::Kind;

// The servers of this test binary (one of each kind), started on first use and stopped after the last test.
media::testing::RtmpServer& server(ServerKind kind = ServerKind::Nginx);

// A static-security stream description for `name` in the given application of a server.
QString description(const QString& name, const QString& app = QStringLiteral("live"),
                    ServerKind kind = ServerKind::Nginx);

// Until a player that started before the publisher waits on the stream: nginx sends it the stream from
// the publisher's first picture on. A server that keeps the last group of pictures starts a late player
// with it anyway, so there is nothing to wait for.
bool waitForWaitingPlayer(ServerKind kind, const QString& name);

// Test names of the server kinds ("nginx", "nms").
std::string kindName(ServerKind kind);

// Starts ffprobe on url; finishProbe() returns its "streams" as JSON (empty object when it failed).
void startProbe(QProcess& process, const QString& url);
QJsonObject finishProbe(QProcess& process, int timeoutMs = 15000);

// Starts the ffmpeg tool sending a 320 x 240, 25 fps test stream with sound (key frame every second)
// in real time to url, in the FLV format.
void startFeed(QProcess& process, const QString& url);

// Luma spread of a picture: near 0 for a flat (black, grey) picture.
double spread(const QImage& image);

} // namespace mediatest

namespace media::testing {

// A server kind in test output: by its test name.
inline void PrintTo(RtmpServer::Kind kind, std::ostream* os)
{
    *os << mediatest::kindName(kind);
}

} // namespace media::testing
