#pragma once
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>

namespace kit {

// The receiving end of one subscription to a Signal: values go to the subscriber until it completes or
// its context object is destroyed. Main thread only.
class Subscriber {
public:
    Subscriber(QObject* context, std::function<void(const QVariant&)> next, std::function<void()> completed);

    void sendNext(const QVariant& value);
    // Ends the subscription: calls the completion once; later values and completions are dropped.
    void sendCompleted();
    // Completed, or its context is gone.
    bool isDisposed() const;

private:
    QPointer<QObject> m_context;
    bool m_hasContext = false;
    bool m_done = false;
    std::function<void(const QVariant&)> m_next;
    std::function<void()> m_completed;
};

// A cold signal: every subscription runs the signal's start function anew with its own subscriber, so each
// subscriber sees the values from the moment it subscribed. A default-made signal is null and delivers
// nothing.
class Signal {
public:
    using Start = std::function<void(const std::shared_ptr<Subscriber>& subscriber)>;

    Signal() = default;
    explicit Signal(Start start);

    bool isNull() const { return !m_start; }
    explicit operator bool() const { return !isNull(); }

    // Values go to next and the end to completed, until context (optional) is destroyed. Nothing for a
    // null signal.
    void subscribe(QObject* context, std::function<void(const QVariant&)> next,
                   std::function<void()> completed = {}) const;

private:
    Start m_start;
};

} // namespace kit
