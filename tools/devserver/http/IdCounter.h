#pragma once
#include <QtGlobal>

namespace devserver {

// The ids of one kind of the world's things (accounts, records, feedback, lives ...). They count up from a
// first one, and are never negative, never given twice and never wrap. The last is kMaxId, the largest whole
// number that a JSON number carries exactly to every reader: ids go out in JSON and are kept in it. Once it
// is given, none is left, and what needs a new id is refused (its callers ask hasLeft() before they change
// anything), never answered as done.
class IdCounter {
public:
    static constexpr qint64 kMaxId = (qint64(1) << 53) - 1;

    explicit IdCounter(qint64 first) : m_first(first), m_next(first) {}

    // Whether `count` ids are left to take.
    bool hasLeft(qint64 count = 1) const { return kMaxId - m_next >= count - 1; }
    // Takes the next id; only while hasLeft().
    qint64 take();
    // The id that take() gives next; kMaxId + 1 when none is left. This is what the world stores.
    qint64 next() const { return m_next; }
    // Sets the next id as it was stored: one below the first id is the first, one past kMaxId leaves none.
    void setNext(qint64 next);
    // Makes the next id greater than `taken` (an id that is in use); the next id it had when that was not
    // above it already, else -1.
    qint64 keepAbove(qint64 taken);

private:
    qint64 m_first;
    qint64 m_next;
};

} // namespace devserver
