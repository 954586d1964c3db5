#pragma once
#include <QObject>
#include <QTimer>
#include <optional>

class QSocketNotifier;

namespace kit {

// Network reachability of this machine, from the network interfaces: read again whenever the kernel reports a
// link or an address coming or going (Linux), else from QNetworkInformation when a backend loads, else polled
// every few seconds of real time (this is platform state, not application time).
// Until the event loop has run (and the key window has shown its first frame) the interfaces alone answer.
//
// How it counts:
// - any running interface other than loopback, or a backend that reports a network: reachable (via WWAN for
//   cellular links, via WiFi for everything else);
// - only the loopback interface running: reachable via WiFi while loopbackCountsAsNetwork() (the default),
//   because the application's servers may be the local stand-ins on this machine; with it off, not reachable;
// - nothing running: not reachable.
// Unknown is never reported while the machine is online: it exists for callers and tests only.
class Reachability : public QObject {
    Q_OBJECT
public:
    enum Status { Unknown = -1, NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };
    Q_ENUM(Status)

    static Reachability& shared();

    Status status() const { return m_status; }
    bool isReachable() const { return m_status == ReachableViaWWAN || m_status == ReachableViaWiFi; }
    // Name of the source in use: the backend's name, or "interfaces".
    QString source() const { return m_source; }

    void setLoopbackCountsAsNetwork(bool counts);
    bool loopbackCountsAsNetwork() const { return m_loopbackCounts; }

    // Report this status until clearForcedStatus(), whatever the machine has (tests, and screens drawn
    // for pictures that must not depend on the machine). forcedStatus(): the status forced, if any.
    void forceStatus(Status status);
    void clearForcedStatus();
    std::optional<Status> forcedStatus() const { return m_forced; }

    // Reads the machine's state again (done on every backend change and poll).
    void refresh();

    // The status the interface list alone gives (no backend, no forcing).
    static Status statusFromInterfaces(bool loopbackCounts);

Q_SIGNALS:
    void statusChanged(kit::Reachability::Status status);

private:
    Reachability();
    ~Reachability() override;
    void watch();
    // Linux: refreshes on the kernel's messages of links and addresses. False where it cannot.
    bool watchKernel();
    Status measure() const;
    void update(Status status);

    Status m_status = Unknown;
    std::optional<Status> m_forced;
    bool m_loopbackCounts = true;
    bool m_backend = false;
    bool m_watching = false;
    QString m_source;
    QTimer m_poll;
    QSocketNotifier* m_kernelEvents = nullptr;
};

} // namespace kit
