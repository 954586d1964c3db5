#pragma once
#include <QElapsedTimer>
#include <QObject>

namespace devserver {

// A time budget per turn of the event loop for one server's work (a game server's reading of requests and
// writing of replies): once a turn has spent it, the rest of that work waits for a later turn, and the
// loop's other sockets (the HTTP server's) are served in between. A turn starts with the first question
// of it and ends when the events posted meanwhile are handled; work put off in that turn is posted after
// its end, so each turn does at least some work and nothing waits for ever.
class TurnBudget {
public:
    // The owner carries the call that ends a turn (dropped with it).
    TurnBudget(QObject* owner, qint64 budgetMs) : m_owner(owner), m_budgetNs(budgetMs * 1000000) {}

    // Whether this turn's budget has time left.
    bool allows()
    {
        if (!m_inTurn) {
            m_inTurn = true;
            m_turn.start();
            QMetaObject::invokeMethod(m_owner, [this] { m_inTurn = false; }, Qt::QueuedConnection);
        }
        return m_turn.nsecsElapsed() < m_budgetNs;
    }

private:
    QObject* m_owner;
    qint64 m_budgetNs;
    bool m_inTurn = false;
    QElapsedTimer m_turn;
};

} // namespace devserver
