#pragma once
#include <QHash>
#include <QString>
#include <functional>

namespace devserver {

// How often an SMS code may be tried for a phone: a wrong code counts against the phone, and after
// kMaxWrongTries wrong codes within kWindowSeconds of the first of them, no code is checked for that phone
// (the right one neither) until that window has passed. A right code clears the phone's count.
//
// A count is never forgotten within its window, however many other phones are tried: forgetting one would
// hand its phone fresh tries. Memory is bounded all the same: at most maxPhones() phones are counted at once
// (a count goes once its window has passed), and while that many windows are open a phone that is not counted
// is not checked at all (Busy): its wrong try could not be counted. The bound is set above what the server
// can be asked within one window (each counted phone costs one request with a wrong code, and the server
// answers some ten thousand a second), so a flood of made-up phones fills it only when it outruns the
// server, and then holds up only phones without a count until the flood's windows pass.
class SmsTries {
public:
    static constexpr int kMaxWrongTries = 5;
    static constexpr qint64 kWindowSeconds = 60;
    static constexpr int kMaxPhones = 1 << 21;

    enum class Check {
        Allowed,   // the code may be checked now
        Locked,    // too many wrong codes for the phone within its window
        Busy,      // the phone is not counted and no more can be: try again once windows have passed
    };

    explicit SmsTries(int maxPhones = kMaxPhones) : m_maxPhones(maxPhones) {}

    // Whether a code may be checked for the phone (eleven digits) now. What is not a phone number never is.
    Check check(const QString& phone);
    // The code checked for the phone was wrong, or right.
    void wrong(const QString& phone);
    void right(const QString& phone);
    // Phones counted now (with windows that have passed but are not dropped yet).
    qsizetype counted() const { return m_current.size() + m_previous.size(); }
    int maxPhones() const { return m_maxPhones; }
    // The clock, in seconds since the epoch (the system's unless set).
    void setClock(std::function<qint64()> secondsSinceEpoch) { m_clock = std::move(secondsSinceEpoch); }

private:
    // Kept small: a full table holds millions.
    struct Count {
        quint32 since = 0;   // the first wrong code of the window, in seconds since the epoch
        quint32 wrong = 0;
    };
    using Counts = QHash<qint64, Count>;   // by the phone's number

    qint64 now() const;
    // Moves the generations on to the clock: the counts made more than a window before the current generation
    // began have all passed, and go at once.
    void turn(qint64 t);
    // The phone's count within its window, or nullptr.
    Count* find(qint64 phone, qint64 t);
    // Whether one more phone can be counted, dropping the passed windows of the older generation to make room
    // (at most once a second: none passes within the same second).
    bool hasRoom(qint64 t);

    const int m_maxPhones;
    // Counts begun in the current generation (kWindowSeconds from m_generationStart) and in the one before:
    // every count of the one before has passed once the current one is over.
    Counts m_current;
    Counts m_previous;
    qint64 m_generationStart = 0;
    qint64 m_lastSweep = -1;
    std::function<qint64()> m_clock;
};

} // namespace devserver
