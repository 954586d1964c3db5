#include "kit/Reachability.h"

#include "kit/Window.h"

#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QSocketNotifier>

#include <unistd.h>
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#endif

namespace kit {

namespace ReachabilityDetail {
constexpr int kPollMs = 3000;
} // namespace ReachabilityDetail

Reachability& Reachability::shared()
{
    static Reachability* reachability = new Reachability;
    return *reachability;
}

Reachability::Reachability()
{
    // The interfaces answer at once; the backend (a plugin that may talk to the system bus) loads once the
    // event loop runs and the window on screen has shown its first frame, so it does not delay that frame.
    m_source = QStringLiteral("interfaces");
    m_status = measure();
    QTimer::singleShot(0, this, [this] {
        Window* window = Window::keyWindow();
        if (window && window->awaitsFirstFrame())
            connect(window, &Window::firstFramePresented, this, &Reachability::watch,
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        else
            watch();
    });
}

Reachability::~Reachability()
{
    if (m_kernelEvents) {
        const int fd = int(m_kernelEvents->socket());
        delete m_kernelEvents;
        ::close(fd);
    }
}

void Reachability::watch()
{
    if (m_watching)
        return;
    m_watching = true;
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
    // Here the kernel tells when links and addresses come and go, and the interfaces say the rest. (Qt's
    // backends here, NetworkManager's and GLib's network monitor, are plugins that are all loaded to pick one,
    // the second with a stack of libraries of its own, for what the interfaces tell as well.)
    const bool heard = watchKernel();
#else
    const bool heard = false;
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        if (QNetworkInformation* info = QNetworkInformation::instance()) {
            m_backend = true;
            m_source = info->backendName();
            connect(info, &QNetworkInformation::reachabilityChanged, this, &Reachability::refresh);
            connect(info, &QNetworkInformation::transportMediumChanged, this, &Reachability::refresh);
        }
    }
#endif
    if (!m_backend && !heard) {
        m_poll.setInterval(ReachabilityDetail::kPollMs);
        connect(&m_poll, &QTimer::timeout, this, &Reachability::refresh);
        m_poll.start();
    }
    refresh();
}

bool Reachability::watchKernel()
{
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0)
        return false;
    sockaddr_nl address {};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    m_kernelEvents = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_kernelEvents, &QSocketNotifier::activated, this, [this, fd] {
        // What changed is read from the interfaces: the messages are only drained.
        char buffer[8192];
        while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
        refresh();
    });
    return true;
#else
    return false;
#endif
}

Reachability::Status Reachability::statusFromInterfaces(bool loopbackCounts)
{
    bool loopbackUp = false;
    Status best = NotReachable;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        if (flags.testFlag(QNetworkInterface::IsLoopBack)) {
            loopbackUp = true;
            continue;
        }
        if (iface.addressEntries().isEmpty())
            continue;
        switch (iface.type()) {
        case QNetworkInterface::Ppp:
        case QNetworkInterface::Phonet:
        case QNetworkInterface::Ieee80216:
            if (best == NotReachable)
                best = ReachableViaWWAN;
            break;
        default:
            best = ReachableViaWiFi; // wired and wireless LANs count alike
            break;
        }
    }
    if (best == NotReachable && loopbackUp && loopbackCounts)
        best = ReachableViaWiFi;
    return best;
}

Reachability::Status Reachability::measure() const
{
    if (m_forced)
        return *m_forced;
    if (m_backend) {
        if (QNetworkInformation* info = QNetworkInformation::instance()) {
            switch (info->reachability()) {
            case QNetworkInformation::Reachability::Online:
            case QNetworkInformation::Reachability::Site:
            case QNetworkInformation::Reachability::Local:
                return info->transportMedium() == QNetworkInformation::TransportMedium::Cellular ? ReachableViaWWAN
                                                                                                 : ReachableViaWiFi;
            case QNetworkInformation::Reachability::Disconnected:
            case QNetworkInformation::Reachability::Unknown:
                break; // the interfaces decide (loopback servers, or a backend that can not tell)
            }
        }
    }
    return statusFromInterfaces(m_loopbackCounts);
}

void Reachability::update(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged(status);
}

void Reachability::refresh()
{
    update(measure());
}

void Reachability::setLoopbackCountsAsNetwork(bool counts)
{
    m_loopbackCounts = counts;
    refresh();
}

void Reachability::forceStatus(Status status)
{
    m_forced = status;
    refresh();
}

void Reachability::clearForcedStatus()
{
    m_forced.reset();
    refresh();
}

} // namespace kit
