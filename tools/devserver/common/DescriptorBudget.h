#pragma once
#include <QtGlobal>

#include <algorithm>
#include <dirent.h>
#include <functional>
#include <limits>
#include <map>
#include <sys/resource.h>

namespace devserver {

// The process's file descriptors, shared by its servers' connections. Each open connection counts (a Held
// token, or opened()/closed()); the process's other descriptors (the world's database and objects, files being
// sent, children's pipes, the event loop's own, other clients in the same process) are counted from the
// process's list of open descriptors whenever the connections come near the limit. A reserve (reserve()) stays
// free of connections, so that the world can open its files and a listener can always accept: a connection
// that brings the process into it makes room first, the servers that can close connections (addShedder())
// closing the idlest connection of the client address that holds the most, one after another, until the
// reserve is free again.
class DescriptorBudget {
public:
    static constexpr qint64 kReserve = 128;

    // A server that can close its connections: how many the client address that holds the most of them holds,
    // and a call that closes the idlest connection of that address (false when it has none).
    struct Shedder {
        std::function<int()> heaviest;
        std::function<bool()> shed;
    };

    // One connection's descriptor, counted while the token lives.
    class Held {
    public:
        Held()
        {
            process().opened();
            process().makeRoom();
        }
        ~Held() { process().closed(); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
    };

    static DescriptorBudget& process()
    {
        static DescriptorBudget budget;
        return budget;
    }

    // Raises the process's soft limit on descriptors to its hard limit: a server holds one per client, and the
    // usual soft limit (1,024) is kept low only for programs that wait with select().
    static void raiseLimit()
    {
        rlimit files{};
        if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
            files.rlim_cur = files.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &files);
        }
    }
    // The soft limit now (read each time: it may be changed while the process runs).
    static qint64 limit()
    {
        rlimit files{};
        if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
            return std::numeric_limits<int>::max();
        return qint64(files.rlim_cur);
    }
    // The descriptors kept free of connections: kReserve, or a quarter of a lower limit.
    static qint64 reserve() { return std::min(kReserve, limit() / 4); }
    // The descriptors the process has open now; the limit when they cannot be counted (none left to count
    // them with).
    static qint64 countOpen()
    {
        DIR* dir = ::opendir("/proc/self/fd");
        if (!dir)
            return limit();
        qint64 open = 0;
        while (const dirent* entry = ::readdir(dir))
            open += entry->d_name[0] != '.';
        ::closedir(dir);
        return open - 1; // the listing's own
    }

    // Connections counted now.
    qint64 held() const { return m_held; }

    // Counts a connection opened, and one closed.
    void opened() { ++m_held; }
    void closed() { --m_held; }

    // Keeps the reserve free, after a connection opened (as descriptor fd, when known): when the count (or fd:
    // every lower descriptor is taken) comes near the limit, counts the open descriptors and closes connections
    // while the reserve is short.
    void makeRoom(int fd = -1)
    {
        const qint64 most = limit() - reserve();
        if (std::max<qint64>(m_held + m_others, fd + 1) <= most)
            return;
        qint64 open = countOpen();
        // Each connection closed gives back its descriptor at once.
        while (open > most && shedOne())
            --open;
        m_others = std::max<qint64>(0, open - m_held);
    }

    // Asks the server whose client address holds the most connections to close that address's idlest one;
    // false when no server closed one.
    bool shedOne()
    {
        Shedder* heaviest = nullptr;
        int most = 0;
        for (auto& [id, shedder] : m_shedders) {
            const int count = shedder.heaviest();
            if (count > most) {
                most = count;
                heaviest = &shedder;
            }
        }
        return heaviest && heaviest->shed();
    }

    int addShedder(Shedder shedder)
    {
        m_shedders.emplace(++m_lastShedder, std::move(shedder));
        return m_lastShedder;
    }
    void removeShedder(int id) { m_shedders.erase(id); }

private:
    DescriptorBudget() = default;

    qint64 m_held = 0;
    qint64 m_others = 0;    // the process's other descriptors when they were last counted
    std::map<int, Shedder> m_shedders;
    int m_lastShedder = 0;
};

} // namespace devserver
