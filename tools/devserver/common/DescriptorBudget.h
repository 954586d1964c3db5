#pragma once
#include <QtGlobal>

#include <algorithm>
#include <dirent.h>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <sys/resource.h>

namespace devserver {

// The process's file descriptors, shared by its servers' connections. Each open connection counts (a Held
// token, or opened()/closed()); the process's other descriptors (the world's database and objects, files being
// sent, children's pipes, the event loop's own, other clients in the same process) are counted from the
// process's list of open descriptors whenever the connections come near the limit. A reserve (reserve()) stays
// free of connections, so that the world can open its files and a listener can always accept: a connection
// that brings the process into it makes room first (makeRoom()), closing, one after another until the reserve
// is free again, the connection of any server (addShedder()) whose loss costs its client the least:
//   - one that has given its last answer and only waits for its client to close;
//   - one that never brought a request (or a game link that never logged in), open for kNewMs or longer, the
//     oldest first;
//   - one idle between requests (or a logged-in link not heard from) for kRecentUseMs or longer, the longest
//     idle first, whatever its client's address;
//   - one that never brought a request and opened within kNewMs, the oldest first.
// A connection in the middle of a request or an answer, or used within kRecentUseMs, is never closed for it.
class DescriptorBudget {
public:
    static constexpr qint64 kReserve = 128;
    // A connection that never brought a request is new for this long: one older goes first.
    static constexpr qint64 kNewMs = 1000;
    // A connection used within this long (a request, an answer, a game link's message) is not closed.
    static constexpr qint64 kRecentUseMs = 15000;

    // A connection a server could close, and what its close costs: its rank (the order above, cheapest
    // first) and, within a rank, how long it has been quiet (open, or idle; the quietest first). `key` is the
    // server's own name for it.
    struct Candidate {
        enum Rank { Closing, Unused, Idle, NewUnused };
        Rank rank = Closing;
        qint64 quietMs = 0;
        quint64 key = 0;
        bool cheaperThan(const Candidate& other) const
        {
            return rank != other.rank ? rank < other.rank : quietMs > other.quietMs;
        }
    };
    // The rank of a connection that never brought a request, open for that long.
    static Candidate::Rank unusedRank(qint64 openMs) { return openMs >= kNewMs ? Candidate::Unused : Candidate::NewUnused; }

    // A server that can close its connections: the one whose close costs least (none when every one is in use),
    // and a call that closes it (false when it is gone).
    struct Shedder {
        std::function<std::optional<Candidate>()> cheapest;
        std::function<bool(quint64 key)> shed;
    };

    // One connection's descriptor, counted while the token lives (its server makes room once it knows it).
    class Held {
    public:
        Held() { process().opened(); }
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

    // Closes the connection whose close costs least, of all servers; false when no server has one to close.
    bool shedOne()
    {
        Shedder* from = nullptr;
        Candidate cheapest;
        for (auto& [id, shedder] : m_shedders) {
            const std::optional<Candidate> candidate = shedder.cheapest();
            if (candidate && (!from || candidate->cheaperThan(cheapest))) {
                cheapest = *candidate;
                from = &shedder;
            }
        }
        return from && from->shed(cheapest.key);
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
