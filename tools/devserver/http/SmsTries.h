#pragma once
#include <QHash>
#include <QString>
#include <array>
#include <functional>

namespace devserver {

// How often an SMS code may be tried for a phone: a wrong code counts against the phone, and after
// kMaxWrongTries wrong codes within kWindowSeconds of the first of them, no code is checked for that phone
// (the right one neither) until that window has passed. A right code clears the phone's count.
//
// A count is never forgotten within its window, however many other phones are tried: forgetting one would
// hand its phone fresh tries. Memory is bounded all the same: at most maxPhones() phones are counted at once
// (a count goes once its window has passed), and while that many windows are open a phone that is not counted
// is not checked at all (Busy): its wrong try could not be counted.
//
// What fills the table is a wrong code for a phone not counted yet, so once half the table is phones whose
// window is open (those whose window has passed count no more, though they may not be dropped yet), each
// client address begins counting at most maxPhonesPerAddress() phones within kWindowSeconds of the first of
// them; past that, a code it gives for a phone that is not counted is not checked (Busy) until its window has
// passed, while every phone already counted (by any address) is checked as before (at most maxPhones()
// addresses are counted at once, as phones are). While the table has room, no address's part holds anyone up:
// one client flooding from a shared address (a carrier's NAT, an office) does not keep the honest users behind
// it from their logins until the table is crowded.
//
// The figures: the server answers a wrong code in 27-44 us of processor time on its one event-loop thread, at
// most some 37,000 a second, while the table fills at kMaxPhones / kWindowSeconds = 34,952 new phones a second:
// one address alone fills half the table, after which it counts kMaxPhonesPerAddress (8,192) phones a minute,
// 1/256 of the table, so filling the other half takes 128 addresses each at its part within one minute. The
// part is generous for a shared address: every user behind it who asks a code and mistypes it once counts one
// phone, so 8,192 such users a minute behind one address, more than the logins of any NAT's crowd, are never
// held up; and a user who mistyped is counted, so his next code is checked whatever the address has counted
// since.
class SmsTries {
public:
    static constexpr int kMaxWrongTries = 5;
    static constexpr qint64 kWindowSeconds = 60;
    static constexpr int kMaxPhones = 1 << 21;
    static constexpr int kMaxPhonesPerAddress = 1 << 13;

    enum class Check {
        Allowed,   // the code may be checked now
        Locked,    // too many wrong codes for the phone within its window
        Busy,      // the phone is not counted and no more can be (the table, or its address's part, is full):
                   // try again once windows have passed
    };

    explicit SmsTries(int maxPhones = kMaxPhones, int maxPhonesPerAddress = kMaxPhonesPerAddress)
        : m_maxPhones(maxPhones), m_maxPhonesPerAddress(maxPhonesPerAddress)
    {
    }

    // Whether a code given by a client at `address` may be checked for the phone (eleven digits) now. What
    // is not a phone number never is. An empty address (the server's own calls) has no part of its own.
    Check check(const QString& phone, const QString& address = {});
    // The code checked for the phone was wrong, or right.
    void wrong(const QString& phone, const QString& address = {});
    void right(const QString& phone);
    // Phones counted now (with windows that have passed but are not dropped yet).
    qsizetype counted() const { return m_current.size() + m_previous.size(); }
    int maxPhones() const { return m_maxPhones; }
    int maxPhonesPerAddress() const { return m_maxPhonesPerAddress; }
    void setMaxPhonesPerAddress(int phones) { m_maxPhonesPerAddress = phones; }
    void setMaxPhones(int phones) { m_maxPhones = phones; }
    // The clock, in seconds since the epoch (the system's unless set).
    void setClock(std::function<qint64()> secondsSinceEpoch) { m_clock = std::move(secondsSinceEpoch); }

private:
    // Kept small: a full table holds millions.
    struct Count {
        quint32 since = 0;   // the first wrong code of the window, in seconds since the epoch
        quint32 wrong = 0;   // a phone's wrong codes; an address's phones it began counting
    };
    using Counts = QHash<qint64, Count>;   // by the phone's number, or the address's key

    qint64 now() const;
    // Moves the generations on to the clock: the counts made more than a window before the current generation
    // began have all passed, and go at once.
    void turn(qint64 t);
    // The count of a key within its window, or nullptr (phones or addresses).
    Count* find(Counts& current, Counts& previous, qint64 key, qint64 t);
    // Whether one more phone can be counted, dropping the passed windows of the older generation to make room
    // (at most once a second: none passes within the same second).
    bool hasRoom(qint64 t);
    // Whether the address (its key; 0 for none) may begin counting one more phone: always while less than
    // half the table is phones whose window is open.
    bool addressHasRoom(qint64 address, qint64 t);
    // The phones of `counts` whose window is open at t, told by the seconds their windows began in.
    qsizetype live(qint64 t) const;
    // A phone's count goes from the table.
    void forget(Counts& counts, Counts::iterator it);
    // The second of its generation a window that began at `since` is counted in, in either generation.
    static int secondOf(qint64 since, qint64 generationStart);

    int m_maxPhones;
    int m_maxPhonesPerAddress;
    // Counts begun in the current generation (kWindowSeconds from m_generationStart) and in the one before:
    // every count of the one before has passed once the current one is over. The addresses' counts of the
    // phones they began go by the same generations, an address counted as it begins its first phone, and no
    // more addresses than maxPhones() either.
    Counts m_current;
    Counts m_previous;
    // The phones of each generation by the second of it their window began in: the windows that begin within
    // the same second pass together.
    std::array<int, kWindowSeconds> m_currentBySecond{};
    std::array<int, kWindowSeconds> m_previousBySecond{};
    Counts m_currentAddresses;
    Counts m_previousAddresses;
    qint64 m_generationStart = 0;
    qint64 m_lastSweep = -1;
    std::function<qint64()> m_clock;
};

} // namespace devserver
