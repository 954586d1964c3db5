#pragma once
#include <QList>
#include <QObject>
#include <QPointer>

namespace devserver {

class GameConnection;

// Writes the gathered outboxes of a server's connections in one go once the events of this turn of the
// event loop are handled: one posted call for all of them, where each connection posting its own would cost
// the loop a wake-up and an event for every member of a busy room in every turn.
class OutboxFlusher {
public:
    // The owner carries the posted call (dropped with it).
    explicit OutboxFlusher(QObject* owner) : m_owner(owner) {}

    // The connection's outbox is written with the others at the end of this turn.
    void add(GameConnection* connection);

private:
    void run();

    QObject* m_owner;
    QList<QPointer<GameConnection>> m_due;
    bool m_posted = false;
};

} // namespace devserver
