#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

class QImage;

namespace testsupport {

// Runs the Qt event loop until pred() holds or timeoutMs of wall time pass (for real sockets and
// worker threads only; timed application behaviour is driven through kit::Clock instead).
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 5000);

// Writes a fixture file whole (made or replaced); false when it cannot be written.
bool writeFile(const QString& path, const QByteArray& bytes);

// The permission bits of a file or folder (0600, 0700 ...); 0 when it does not exist.
unsigned permissions(const QString& path);

// Absolute path of a file under the source tree (tests/fixtures/..., config/...).
QString sourcePath(const QString& relative);

// A loopback port that this process holds bound and never listens on, for as long as it runs: a connection
// to it is refused at once, and no other program can take it meanwhile. Every address that a test means to
// lead nowhere points here, never at a fixed port.
quint16 closedPort();

// "127.0.0.1:<closedPort()>", and "http://" before it.
QString closedHost();
QString closedBase();

// The largest difference of any channel (red, green, blue, alpha) between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b);

} // namespace testsupport
