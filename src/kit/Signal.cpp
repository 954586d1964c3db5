/*
 * Delivers a signal's values to one subscriber at a time. A Subscriber passes values on until it
 * completes or, when it was given a context, until that context object is destroyed; m_hasContext
 * tells "no context given" apart from "context gone". subscribe() makes a fresh shared Subscriber
 * for each call and hands it to the start function.
 */
#include "kit/Signal.h"

namespace kit {

Subscriber::Subscriber(QObject* context, std::function<void(const QVariant&)> next, std::function<void()> completed)
    : m_context(context)
    , m_hasContext(context != nullptr)
    , m_next(std::move(next))
    , m_completed(std::move(completed))
{
}

bool Subscriber::isDisposed() const
{
    // The QPointer turns null once the context object is destroyed.
    return m_done || (m_hasContext && !m_context);
}

void Subscriber::sendNext(const QVariant& value)
{
    if (isDisposed() || !m_next)
        return;
    auto next = m_next; // the handler may drop the subscriber
    next(value);
}

void Subscriber::sendCompleted()
{
    if (isDisposed())
        return;
    // m_done is set and the completion is moved out before it runs, so a nested sendNext or
    // sendCompleted from inside the completion is dropped and the completion runs once.
    m_done = true;
    auto completed = std::move(m_completed);
    m_next = nullptr;
    if (completed)
        completed();
}

Signal::Signal(Start start) : m_start(std::move(start)) {}

void Signal::subscribe(QObject* context, std::function<void(const QVariant&)> next,
                       std::function<void()> completed) const
{
    if (!m_start)
        return;
    // Runs on a copy, so the function lives through the call even if this Signal goes away during
    // it.
    auto start = m_start;
    start(std::make_shared<Subscriber>(context, std::move(next), std::move(completed)));
}

} // namespace kit
