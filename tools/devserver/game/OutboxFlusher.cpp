#include "devserver/game/OutboxFlusher.h"
#include "devserver/game/GameConnection.h"

namespace devserver {

void OutboxFlusher::add(GameConnection* connection)
{
    m_due.append(connection);
    if (m_posted)
        return;
    m_posted = true;
    QMetaObject::invokeMethod(m_owner, [this] { run(); }, Qt::QueuedConnection);
}

void OutboxFlusher::run()
{
    m_posted = false;
    // A connection that cannot write now (the turn's budget is spent) comes again in a later run.
    const QList<QPointer<GameConnection>> due = std::exchange(m_due, {});
    for (const QPointer<GameConnection>& c : due) {
        if (c)
            c->flushOutbox();
    }
}

} // namespace devserver
