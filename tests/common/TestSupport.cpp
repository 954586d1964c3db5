#include "common/TestSupport.h"
#include "kit/SourceTree.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// How many times slower than an idle machine the peers of a test (devserver, nginx, the media workers)
// may run now: the load average per core, at least 1 and at most 8.
double slowdown()
{
    double load[1] = {0};
    if (getloadavg(load, 1) < 1)
        return 1;
    return std::clamp(load[0] / std::max(1, QThread::idealThreadCount()), 1.0, 8.0);
}

} // namespace

bool waitUntil(const std::function<bool()>& pred, int timeoutMs)
{
    // The bound is for an idle machine; on a loaded one (a parallel build, other test binaries) the event
    // comes as surely but later, so the bound grows with the load.
    QDeadlineTimer deadline(qint64(timeoutMs * slowdown()));
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

unsigned permissions(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

QString sourcePath(const QString& relative)
{
    return QDir(kit::sourceTree()).filePath(relative);
}

quint16 closedPort()
{
    // Bound but not listening: the kernel answers a connection with a reset, and the port stays ours. The
    // descriptor is kept for the life of the process on purpose.
    static const quint16 port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            qFatal("tests: cannot hold a closed loopback port");
        }
        return quint16(ntohs(address.sin_port));
    }();
    return port;
}

QString closedHost()
{
    return QStringLiteral("127.0.0.1:%1").arg(closedPort());
}

QString closedBase()
{
    return QStringLiteral("http://") + closedHost();
}

int largestDifference(const QImage& a, const QImage& b)
{
    EXPECT_EQ(a.size(), b.size());
    int worst = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return worst;
}

} // namespace testsupport

void PrintTo(const QString& text, std::ostream* os)
{
    std::string out = "\"";
    for (const char c : text.toStdString()) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (u < 0x20 || u == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    *os << out << '"';
}

void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << ::testing::PrintToString(bytes.toStdString());
}
