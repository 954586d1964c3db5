#pragma once
#include <QHash>
#include <QString>
#include <functional>
#include <list>

namespace devserver {

// How often an SMS code may be tried for a phone: a wrong code counts against the phone, and after
// kMaxWrongTries wrong codes within kWindowSeconds of the first of them, no code is checked for that phone
// (the right one neither) until that window has passed. A right code clears the phone's count.
//
// Memory is bounded: a phone's count goes once its window has passed, and at most kMaxPhones are counted at
// once (the oldest window ends first when a new phone would pass that).
class SmsTries {
public:
    static constexpr int kMaxWrongTries = 5;
    static constexpr qint64 kWindowSeconds = 60;
    static constexpr int kMaxPhones = 65536;

    // Whether a code may be checked for the phone now.
    bool allows(const QString& phone);
    // The code checked for the phone was wrong, or right.
    void wrong(const QString& phone);
    void right(const QString& phone);
    // Phones counted now.
    int counted() const { return int(m_phones.size()); }
    // The clock, in seconds since the epoch (the system's unless set).
    void setClock(std::function<qint64()> secondsSinceEpoch) { m_clock = std::move(secondsSinceEpoch); }

private:
    struct Count {
        qint64 since = 0;
        int wrong = 0;
        std::list<QString>::iterator age;
    };
    qint64 now() const;
    // Ends the windows that have passed, oldest first.
    void expire();
    void forget(QHash<QString, Count>::iterator it);

    QHash<QString, Count> m_phones;
    std::list<QString> m_byAge;   // the counted phones, oldest window first
    std::function<qint64()> m_clock;
};

} // namespace devserver
