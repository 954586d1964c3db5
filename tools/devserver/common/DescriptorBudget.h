#pragma once
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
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

// The process's file descriptors, shared by its servers' connections. Each open connection counts (a Held
// token, or opened()/closed()), and so does each file a request reads or an answer is sent from; the process's
// other descriptors (the world's database and objects, children's pipes, the event loop's own, clients in the
// same process) are the system's figure for the process less those counted (asked for as told below), and the
// refused connections that are being closed in order count too (Refusals). A reserve (reserve()) stays free
// of connections, so that the world can open its files, a listener can always accept and a refused client is
// told so. A descriptor that would take the connections past their room (room()) makes room first
// (makeRoom()): connections of any server (addShedder()) close one after another, by what they do for their
// client now (judge(): one order for HTTP connections and game links alike), the cheapest first:
//   1. Closing: one that has its last answer and only waits for its client to close;
//   2. Idle: a connection between requests, or one that has sent nothing since it opened kNewMs ago or more
//      (a game link logged in but in no room, heard from by its heartbeat only, or one that has sent nothing),
//      the longest idle first;
//   3. Stalled: a request (a game link's login) whose client has sent nothing for kStillMs, an answer (a
//      room's messages) whose client has acknowledged nothing for kTakenMs (a slow reader's acknowledgements
//      come a receive window at a time, a radio stalls), the one still the longest first;
//   4. Slow: a request or an answer (a room's messages) that moves below an honest pace (Pace), the slowest
//      first;
//   5. New: a connection that has sent nothing yet, in its first kNewMs, the oldest first: its request may be
//      a round trip away.
// What moves at an honest pace (Moving) is never closed for a newcomer: when nothing else is left, the
// newcomer is refused (makeRoom() says so; its server answers it 503 where it can and closes it in order), and
// may try again. Of two connections of the same rank, as quiet as each other, the one whose address holds
// more goes first: that is all an address decides here, since many users share one behind a NAT and one
// client can hold many. A server takes a new connection in through admit(): its address's own cheapest
// connection makes room when the address is at its bound, then the process's room is made. An accept that
// fails for want of descriptors, with no client to ask for it, closes a refused connection or the cheapest
// connection the same way (shedOne()).
//
// What is counted costs an answer no system call: the process's other descriptors are taken as they were last
// counted (and as many at least as the number of a descriptor just opened tells: every lower one is taken),
// and counted from the system again only once the connections come within a reserve of their room, so that
// as many descriptors opened elsewhere since the last count are seen before the room is passed. Counting
// them costs one call (the size the system gives its descriptor folder), not a listing of them; where the
// system does not give that size, the folder is listed at most once a second and the counted connections
// carry the figure in between. The limit is read once and again wherever the process sets it (setLimit(),
// raiseLimit()) and whenever the descriptors are counted from the system.
class DescriptorBudget {
public:
    static constexpr qint64 kReserve = 128;
    // The still times: what a connection does makes no progress once it has done nothing for so long. A
    // connection that has sent nothing since it opened (its request a round trip away at first) is idle after:
    static constexpr qint64 kNewMs = 1000;
    // A request under way (a game link's login) whose client has sent nothing since its last byte:
    static constexpr qint64 kStillMs = 2000;
    // What a client is sent (an answer, a room's messages) of which it has acknowledged nothing: longer than a
    // radio's stall, and than the time a slow reader takes to open its receive window again.
    static constexpr qint64 kTakenMs = 4000;
    // Where the process's descriptors can only be counted by listing them: at most once in this long.
    static constexpr qint64 kListingMs = 1000;

    // A connection a server could close: its rank (cheapest first) and, within a rank, how long it has been
    // closing, idle, still or new, or (Slow) how far it is behind an honest pace, the most first. `key` is the
    // server's own name for it, `order` its place in the order its server took its connections in (of full
    // equals, the first goes first).
    struct Candidate {
        enum Rank { Closing, Idle, Stalled, Slow, New, Moving };
        Rank rank = Closing;
        qint64 quietMs = 0;
        quint64 key = 0;
        quint64 order = 0;
        QString address;
    };

    // What a connection does now, for what closing it costs its client.
    enum class Doing {
        Closing,    // it has its last answer and waits for its client to close
        Idle,       // between requests (a game link logged in, in no room)
        Unused,     // it has sent nothing since it opened: idle after kNewMs
        Requesting, // a request under way (a game link's login), moving by its client's bytes: still after kStillMs
        Taking,     // what its client has not read yet is being sent (an answer, a room's messages), moving by
                    // what its client acknowledges: still after kTakenMs
        Busy,       // the server has its request: it moves
    };
    // Its rank: `quietMs` is how long it has been doing so (Closing, Idle, Unused) or has made no progress
    // (Requesting: since its client's last byte; Taking: since its client last acknowledged some); `behindMs`
    // how far it is behind an honest pace (Pace::behind(): below it from 0; a request or an answer without a
    // pace keeps up while it moves at all).
    static Candidate judge(Doing doing, qint64 quietMs, qint64 behindMs = -1)
    {
        Candidate c;
        c.quietMs = quietMs;
        switch (doing) {
        case Doing::Closing: c.rank = Candidate::Closing; break;
        case Doing::Idle: c.rank = Candidate::Idle; break;
        case Doing::Unused: c.rank = quietMs >= kNewMs ? Candidate::Idle : Candidate::New; break;
        case Doing::Requesting:
        case Doing::Taking:
            if (quietMs >= stillMs(doing)) {
                c.rank = Candidate::Stalled;
            } else if (behindMs >= 0) {
                c.rank = Candidate::Slow;
                c.quietMs = behindMs;
            } else {
                c.rank = Candidate::Moving;
            }
            break;
        case Doing::Busy: c.rank = Candidate::Moving; break;
        }
        return c;
    }
    // How long a connection may do that without progress before it is idle or still (0: it never is).
    static constexpr qint64 stillMs(Doing doing)
    {
        return doing == Doing::Unused ? kNewMs : doing == Doing::Requesting ? kStillMs : doing == Doing::Taking ? kTakenMs : 0;
    }

    // A server that can close its connections:
    //   - cheapest: the one whose close costs least, of those that do not move at an honest pace (none when
    //     every one does), as its own indexes tell (the first few of each, not every connection);
    //   - cheapestOf: the same of one client address's connections;
    //   - shed: closes it (false when it is gone);
    //   - dropRefusal: closes the oldest of its refused connections at once (false when it has none);
    //   - closedForRoom: counts the connections closed to make room (where given).
    // Each is asked only when the room is short, or an address is at its bound.
    struct Shedder {
        std::function<std::optional<Candidate>()> cheapest;
        std::function<std::optional<Candidate>(const QString& address)> cheapestOf;
        std::function<bool(quint64 key)> shed;
        std::function<bool()> dropRefusal;
        int* closedForRoom = nullptr;
    };

    // One connection's descriptor, counted for its client's address while the token lives.
    class Held {
    public:
        // Counted from now on.
        explicit Held(QString address) : m_address(std::move(address)) { process().opened(m_address); }
        // Counted already (opened() was called for it).
        struct Adopt {};
        Held(QString address, Adopt) : m_address(std::move(address)) {}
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
        if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max)
            setLimit(files.rlim_max);
    }
    // Sets the process's soft limit on descriptors (false when the system refuses it); the process's servers
    // follow it from their next descriptor, the process's descriptors counted again for it.
    static bool setLimit(rlim_t soft)
    {
        rlimit files{};
        const bool set = ::getrlimit(RLIMIT_NOFILE, &files) == 0
                         && (files.rlim_cur = soft, ::setrlimit(RLIMIT_NOFILE, &files) == 0);
        process().recount();
        return set;
    }
    // The soft limit as it was last read (see above).
    static qint64 limit() { return process().m_limit; }
    // The soft limit as the system tells it now.
    static qint64 systemLimit()
    {
        rlimit files{};
        if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
            return std::numeric_limits<int>::max();
        return qint64(files.rlim_cur);
    }
    // The descriptors kept free of connections: kReserve, or a quarter of a lower limit.
    static qint64 reserve() { return std::min(kReserve, limit() / 4); }
    // The refused connections a server closes in order at once (Refusals): a quarter of the reserve, of which
    // the rest stays for the world's files.
    static qint64 refusalRoom() { return std::max<qint64>(1, reserve() / 4); }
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

    // Descriptors counted now for connections (and the files they read or send), of all and of one client
    // address; and refused connections being closed.
    qint64 held() const { return m_held; }
    qint64 heldBy(const QString& address) const { return m_byAddress.value(address); }
    qint64 refusing() const { return m_refusing; }

    // At most this many descriptors for connections, below what the limit leaves them (0: only the limit):
    // a server made to run within a small budget, as tests make it.
    void setMaxHeld(qint64 most) { m_maxHeld = most; }
    qint64 maxHeld() const { return m_maxHeld; }
    // The room for connections: the limit less its reserve and the process's other descriptors (as last
    // counted), within maxHeld().
    qint64 room() const
    {
        const qint64 left = m_limit - reserve() - m_others;
        return m_maxHeld > 0 ? std::min(left, m_maxHeld) : left;
    }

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
    // Counts a refused connection's descriptor while it is closed in order, and its end.
    void refusalOpened() { ++m_refusing; }
    void refusalClosed() { --m_refusing; }

    // What makeRoom() did: the connections are within their room, or everything left moves at an honest pace
    // and the descriptor asked for must be refused (by its server: answered 503 where it can be, and closed
    // in order).
    enum class Room { Made, Refused };

    // Keeps the connections within their room after a descriptor was counted for a client address (fd: its
    // number, when known: every lower descriptor is taken): counts the process's descriptors when the
    // connections come within a reserve of their room, and closes connections in the order above while they
    // are past it.
    Room makeRoom(const QString& address, int fd = -1)
    {
        Q_UNUSED(address);
        if (fd >= 0)
            m_others = std::max(m_others, fd + 1 - m_held - m_refusing);
        if (m_held > m_limit - 2 * reserve() - m_others)
            recount();
        while (m_held > room()) {
            if (!shedCheapest()) {
                ++m_refused;
                return Room::Refused;
            }
        }
        return Room::Made;
    }

    // What admit() did with a new connection: taken in (after its address's own cheapest connection made room
    // for it, when it was at its bound), or refused, at its address's bound (all of the address's connections
    // move) or for want of room (everything left moves).
    enum class Admission { Admitted, AdmittedAtBound, RefusedAtBound, Refused };
    // Takes a server's new connection (descriptor `fd`, from `address`) in, counted from then on: when its
    // address holds its bound of that server's connections (`atBound`), the address's own connection whose
    // loss costs least makes room; then the connections' room is made.
    Admission admit(int shedder, int fd, const QString& address, bool atBound)
    {
        if (atBound) {
            const auto it = m_shedders.find(shedder);
            const std::optional<Candidate> own = it == m_shedders.end() ? std::nullopt : it->second.cheapestOf(address);
            if (!own || !it->second.shed(own->key))
                return Admission::RefusedAtBound;
        }
        opened(address);
        if (makeRoom(address, fd) == Room::Refused) {
            closed(address);
            return Admission::Refused;
        }
        return atBound ? Admission::AdmittedAtBound : Admission::Admitted;
    }

    // Frees one descriptor for no client in particular (an accept failed for want of one): a refused
    // connection's, else the cheapest connection's in the order above; false when there is none.
    bool shedOne()
    {
        recount();
        for (auto& [id, shedder] : m_shedders) {
            if (shedder.dropRefusal && shedder.dropRefusal())
                return true;
        }
        return shedCheapest();
    }

    // Whether closing `a` costs less than closing `b`: its rank, then its quietness, then (of equals) its
    // address holding more, then the first taken in.
    bool cheaper(const Candidate& a, const Candidate& b) const
    {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.quietMs != b.quietMs)
            return a.quietMs > b.quietMs;
        if (a.address != b.address) {
            const qint64 heldA = heldBy(a.address), heldB = heldBy(b.address);
            if (heldA != heldB)
                return heldA > heldB;
        }
        return a.order < b.order;
    }
    // Keeps in `best` the cheaper of it and `candidate`, of those that do not move; true when `candidate` took
    // its place.
    bool consider(std::optional<Candidate>& best, const Candidate& candidate) const
    {
        if (candidate.rank >= Candidate::Moving || (best && !cheaper(candidate, *best)))
            return false;
        best = candidate;
        return true;
    }

    // Whether a call failed for want of descriptors (the process's or the system's).
    static bool isShortOf(int error) { return error == EMFILE || error == ENFILE; }

    // Connections closed to make room since the start, and descriptors refused for want of any.
    int shedCount() const { return m_shed; }
    int refusedCount() const { return m_refused; }

    int addShedder(Shedder shedder)
    {
        m_shedders.emplace(++m_lastShedder, std::move(shedder));
        return m_lastShedder;
    }
    void removeShedder(int id) { m_shedders.erase(id); }

private:
    DescriptorBudget() : m_limit(systemLimit()) {}

    // Reads the limit and counts the process's other descriptors again: quickly where the system tells the
    // figure, else by a listing at most every kListingMs (the counted connections, and the descriptors just
    // opened, carry the figure in between).
    void recount()
    {
        m_limit = systemLimit();
        qint64 open = countOpenQuickly();
        if (open < 0) {
            const auto now = std::chrono::steady_clock::now();
            if (m_listed && now - *m_listed < std::chrono::milliseconds(kListingMs))
                return;
            m_listed = now;
            open = listOpen();
        }
        m_others = std::max<qint64>(0, open - m_held - m_refusing);
    }

    // Closes the connection whose close costs least, of all servers; false when every one moves.
    bool shedCheapest()
    {
        std::optional<Candidate> best;
        Shedder* of = nullptr;
        for (auto& [id, shedder] : m_shedders) {
            if (const std::optional<Candidate> candidate = shedder.cheapest(); candidate && consider(best, *candidate))
                of = &shedder;
        }
        if (!best || !of->shed(best->key))
            return false;
        ++m_shed;
        if (of->closedForRoom)
            ++*of->closedForRoom;
        return true;
    }

    qint64 m_limit = 0;     // the soft limit as it was last read
    qint64 m_held = 0;
    qint64 m_refusing = 0;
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
