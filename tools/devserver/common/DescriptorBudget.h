#pragma once
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <utility>

namespace devserver {

// The process's file descriptors, shared by its servers' connections. Each open connection counts for its
// client's address (a Held token, or opened()/closed()), and so does a file an answer is sent from; the
// process's other descriptors (the world's database and objects, children's pipes, the event loop's own,
// other clients in the same process) are counted from the system's figure for the process whenever the
// connections come near the limit. A reserve (reserve()) stays free of connections, so that the world can
// open its files and a listener can always accept: a descriptor that brings the process into it makes room
// first (makeRoom()), closing connections of any server (addShedder()) one after another until the reserve
// is free again:
//   1. one that has given its last answer and only waits for its client to close (Closing), or one that never
//      brought a request (or a game link that never logged in) open for kNewMs or longer (Unused), the oldest
//      first, whatever its address: they cost their clients nothing;
//   2. of the addresses that hold more than an even share of the connections' room (the room over the
//      addresses holding descriptors), one idle between requests (or a logged-in link not heard from) for
//      kRecentUseMs or longer (Idle), the longest idle first;
//   3. when that finds none, what looks busy gives way to the client that asks, if it holds no more than its
//      even share: a connection of the address that holds the most, the one whose loss costs least there
//      (rank, then the quietest: a new one that never brought a request, one between requests, one in the
//      middle of a request, one in the middle of an answer). A client past its share that asks is refused
//      instead (makeRoom() says so, and its server answers 503 where it can), so a client holding a few
//      connections is never turned away while others hold hundreds, and those holding hundreds lose theirs
//      first;
//   4. without an asking address (an accept that failed for want of descriptors), the cheapest left of any
//      address.
// An idle connection of an address within its share is not closed while another address holds more than
// its share. Counting the process's descriptors costs one call (the size the system gives its descriptor
// folder), not a listing of them; where the system does not give that size, the folder is listed at most
// once a second and counted connections carry the figure in between.
class DescriptorBudget {
public:
    static constexpr qint64 kReserve = 128;
    // A connection that never brought a request is new for this long: one older goes first.
    static constexpr qint64 kNewMs = 1000;
    // A connection used within this long (a request, an answer, a game link's message) is not idle.
    static constexpr qint64 kRecentUseMs = 15000;
    // Where the process's descriptors can only be counted by listing them: at most once in this long.
    static constexpr qint64 kListingMs = 1000;

    // A connection a server could close, and what its close costs: its rank (cheapest first) and, within a
    // rank, how long it has been quiet (open, idle, since its last bytes, or since its client last took
    // some of its answer; the quietest first). `key` is the server's own name for it.
    struct Candidate {
        enum Rank {
            Closing,    // answered; waits for its client to close
            Unused,     // never brought a request (a game link: never logged in), open for kNewMs or more
            Idle,       // between requests (a logged-in link: not heard from) for kRecentUseMs or more
            NewUnused,  // never brought a request, open for less than kNewMs
            Recent,     // between requests, used within kRecentUseMs (a logged-in link heard from)
            Requesting, // in the middle of a request
            Answering,  // in the middle of an answer
        };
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
    // The rank of a connection between requests, idle for that long.
    static Candidate::Rank waitingRank(qint64 idleMs) { return idleMs >= kRecentUseMs ? Candidate::Idle : Candidate::Recent; }

    // A server that can close its connections:
    //   - cheapest: the one whose close costs least of those not in use (ranks up to NewUnused; none when every
    //     one is in use);
    //   - idlest: the one idle for the longest (rank Idle) of the addresses that `pastShare` accepts;
    //   - cheapestOf: the one whose close costs least of one client address's (any rank);
    //   - shed: closes it (false when it is gone); a request under way is answered 503 where it can be.
    // Each is asked near the limit only, and answers from its own indexes, not by looking at every connection
    // (but the few of one address).
    struct Shedder {
        std::function<std::optional<Candidate>()> cheapest;
        std::function<std::optional<Candidate>(const std::function<bool(const QString&)>& pastShare)> idlest;
        std::function<std::optional<Candidate>(const QString& address)> cheapestOf;
        std::function<bool(quint64 key)> shed;
    };

    // One connection's descriptor, counted for its client's address while the token lives (its server makes
    // room once it knows it).
    class Held {
    public:
        explicit Held(QString address) : m_address(std::move(address)) { process().opened(m_address); }
        ~Held() { release(); }
        // The descriptor is closed: no longer counted.
        void release()
        {
            if (!m_released)
                process().closed(m_address);
            m_released = true;
        }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        const QString& address() const { return m_address; }

    private:
        QString m_address;
        bool m_released = false;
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
    // The descriptors the process has open now, as the system counts them (the size of /proc/self/fd); -1
    // where the system does not tell it that way.
    static qint64 countOpenQuickly()
    {
        struct stat folder{};
        if (::stat("/proc/self/fd", &folder) != 0 || folder.st_size <= 0)
            return -1;
        return qint64(folder.st_size);
    }
    // The descriptors the process has open now (listed where they cannot be counted quickly); the limit when
    // they cannot be counted at all (none left to count them with).
    static qint64 countOpen()
    {
        const qint64 quick = countOpenQuickly();
        return quick >= 0 ? quick : listOpen();
    }
    static qint64 listOpen()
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

    // Descriptors counted now (connections and the files they send from), of all and of one client address,
    // and the addresses holding some.
    qint64 held() const { return m_held; }
    qint64 heldBy(const QString& address) const { return m_byAddress.value(address); }
    int addresses() const { return int(m_byAddress.size()); }

    // At most this many descriptors for connections, below what the limit leaves them (0: only the limit):
    // a server made to run within a small budget, as tests make it.
    void setMaxHeld(qint64 most) { m_maxHeld = most; }
    qint64 maxHeld() const { return m_maxHeld; }
    // The room for connections: the limit less its reserve and the process's other descriptors (as last
    // counted), within maxHeld().
    qint64 room() const
    {
        const qint64 left = limit() - reserve() - m_others;
        return m_maxHeld > 0 ? std::min(left, m_maxHeld) : left;
    }
    // An even share of the room: the room over the addresses holding descriptors.
    qint64 evenShare() const { return room() / std::max(1, addresses()); }

    // Counts a descriptor opened for a client address, and one closed.
    void opened(const QString& address)
    {
        ++m_held;
        ++m_byAddress[address];
    }
    void closed(const QString& address)
    {
        --m_held;
        const auto it = m_byAddress.find(address);
        if (it != m_byAddress.end() && --*it <= 0)
            m_byAddress.erase(it);
    }

    // What makeRoom() did: the reserve is free (or nothing more could be closed for it), or the asking
    // address holds more than its even share while everything left looks busy: its server refuses the
    // connection (or the file) it asked for.
    enum class Room { Made, Refused };

    // Keeps the reserve free after a descriptor was opened for a client address (fd: its number, when known):
    // when the count (or fd: every lower descriptor is taken) comes near the limit, counts the open
    // descriptors and closes connections while the reserve is short, in the order above.
    Room makeRoom(const QString& address, int fd = -1)
    {
        if ((m_maxHeld <= 0 || m_held <= m_maxHeld) && std::max<qint64>(m_held + m_others, fd + 1) <= limit() - reserve())
            return Room::Made;
        recount();
        while (m_held > room()) {
            const Step step = shedFor(&address);
            if (step == Step::Refuse)
                return Room::Refused;
            if (step == Step::None)
                break;
        }
        return Room::Made;
    }

    // Closes one connection, in the order above, for no address in particular; false when no server has one
    // to close.
    bool shedOne()
    {
        recount();
        return shedFor(nullptr) == Step::Shed;
    }

    // Connections closed for the reserve since the start, and connections (or files) refused to their
    // addresses for holding more than their share.
    int shedCount() const { return m_shed; }
    int refusedCount() const { return m_refused; }

    int addShedder(Shedder shedder)
    {
        m_shedders.emplace(++m_lastShedder, std::move(shedder));
        return m_lastShedder;
    }
    void removeShedder(int id) { m_shedders.erase(id); }

private:
    DescriptorBudget() = default;

    enum class Step { Shed, Refuse, None };

    // Counts the process's other descriptors again: quickly where the system tells the figure, else by a
    // listing at most every kListingMs (the counted connections carry the figure in between).
    void recount()
    {
        qint64 open = countOpenQuickly();
        if (open < 0) {
            const auto now = std::chrono::steady_clock::now();
            if (m_listed && now - *m_listed < std::chrono::milliseconds(kListingMs))
                return;
            m_listed = now;
            open = listOpen();
        }
        m_others = std::max<qint64>(0, open - m_held);
    }

    // The cheapest candidate of one address, of all servers.
    std::optional<std::pair<Candidate, Shedder*>> cheapestOf(const QString& address)
    {
        std::optional<std::pair<Candidate, Shedder*>> best;
        for (auto& [id, shedder] : m_shedders) {
            const std::optional<Candidate> candidate = shedder.cheapestOf(address);
            if (candidate && (!best || candidate->cheaperThan(best->first)))
                best = std::make_pair(*candidate, &shedder);
        }
        return best;
    }

    Step shed(const std::optional<std::pair<Candidate, Shedder*>>& chosen)
    {
        if (!chosen || !chosen->second->shed(chosen->first.key))
            return Step::None;
        ++m_shed;
        return Step::Shed;
    }

    // One step of making room for the address (none: for no address in particular).
    Step shedFor(const QString* asking)
    {
        // 1. What costs its client nothing, whatever its address.
        std::optional<std::pair<Candidate, Shedder*>> free;
        for (auto& [id, shedder] : m_shedders) {
            const std::optional<Candidate> candidate = shedder.cheapest();
            if (candidate && (!free || candidate->cheaperThan(free->first)))
                free = std::make_pair(*candidate, &shedder);
        }
        if (free && free->first.rank <= Candidate::Unused)
            return shed(free);
        // 2. An idle connection of an address past its share.
        const qint64 share = evenShare();
        const auto pastShare = [this, share](const QString& address) { return heldBy(address) > share; };
        std::optional<std::pair<Candidate, Shedder*>> idle;
        for (auto& [id, shedder] : m_shedders) {
            const std::optional<Candidate> candidate = shedder.idlest(pastShare);
            if (candidate && (!idle || candidate->cheaperThan(idle->first)))
                idle = std::make_pair(*candidate, &shedder);
        }
        if (idle)
            return shed(idle);
        // 3. What looks busy gives way, from the address that holds the most, to a client that holds less: one
        // past its share too (a crowd behind one address) while another holds more. The heaviest asking for
        // more is refused.
        QString heaviest;
        qint64 most = 0;
        for (auto it = m_byAddress.cbegin(); it != m_byAddress.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                heaviest = it.key();
            }
        }
        if (asking && heldBy(*asking) > share && heldBy(*asking) >= most) {
            ++m_refused;
            return Step::Refuse;
        }
        if (most > share) {
            if (const Step step = shed(cheapestOf(heaviest)); step != Step::None)
                return step;
        }
        // 4. The cheapest left.
        return shed(free);
    }

    qint64 m_held = 0;
    qint64 m_others = 0;    // the process's other descriptors when they were last counted
    qint64 m_maxHeld = 0;
    QHash<QString, qint64> m_byAddress;
    std::optional<std::chrono::steady_clock::time_point> m_listed;
    std::map<int, Shedder> m_shedders;
    int m_lastShedder = 0;
    int m_shed = 0;
    int m_refused = 0;
};

} // namespace devserver
