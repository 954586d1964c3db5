#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>

namespace devserver {

// A time budget per turn of the event loop for one server's work (a game server's reading of requests and
// writing of replies): once a turn has spent it, the rest of that work waits for a later turn, and the
// loop's other sockets (the HTTP server's) are served in between. A turn starts with the first question
// of it and ends when the events posted meanwhile are handled; work put off in that turn is posted after
// its end, so each turn does at least some work and nothing waits for ever.
//
// Work put off (defer()) waits in one queue and resumes in the order it was put off, as far as a later
// turn's budget goes: one posted call for all of it, so a crowd of waiting links costs the loop one event
// a turn, not one per link.
class TurnBudget {
public:
    // The owner carries the calls that end a turn and resume what waits (dropped with it).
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

    // Runs resume() in a later turn, after what was put off before it; nothing once context is gone.
    void defer(QObject* context, std::function<void()> resume)
    {
        m_waiting.push_back({QPointer<QObject>(context), std::move(resume)});
        postResume();
    }

private:
    struct Waiting {
        QPointer<QObject> context;
        std::function<void()> resume;
    };

    void postResume()
    {
        if (m_resumePosted)
            return;
        m_resumePosted = true;
        QMetaObject::invokeMethod(m_owner, [this] { resumeWaiting(); }, Qt::QueuedConnection);
    }

    void resumeWaiting()
    {
        m_resumePosted = false;
        // What is put off again meanwhile goes to the back of the queue.
        for (size_t n = m_waiting.size(); n > 0 && !m_waiting.empty() && allows(); --n) {
            Waiting w = std::move(m_waiting.front());
            m_waiting.pop_front();
            if (w.context)
                w.resume();
        }
        if (!m_waiting.empty())
            postResume();
    }

    QObject* m_owner;
    qint64 m_budgetNs;
    bool m_inTurn = false;
    QElapsedTimer m_turn;
    std::deque<Waiting> m_waiting;
    bool m_resumePosted = false;
};

} // namespace devserver
