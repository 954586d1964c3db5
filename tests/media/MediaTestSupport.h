#pragma once
#include "rtmp/RtmpServer.h"

#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace mediatest {

// The nginx of this test binary, started on first use and stopped after the last test.
media::testing::RtmpServer& server();

// A static-security stream description for `name` in the given nginx application.
QString description(const QString& name, const QString& app = QStringLiteral("live"));

// Starts ffprobe on url; finishProbe() returns its "streams" as JSON (empty object when it failed).
void startProbe(QProcess& process, const QString& url);
QJsonObject finishProbe(QProcess& process, int timeoutMs = 15000);

// Starts the ffmpeg tool sending a 320 x 240, 25 fps test stream with sound (key frame every second)
// in real time to url, in the FLV format.
void startFeed(QProcess& process, const QString& url);

// Luma spread of a picture: near 0 for a flat (black, grey) picture.
double spread(const QImage& image);

} // namespace mediatest
