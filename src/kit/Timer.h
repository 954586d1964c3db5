#pragma once
#include <QObject>
#include <functional>

namespace kit {

// A timer on kit::Clock. Create it as a child of its owner: it never keeps its owner alive, and a callback
// that refers to the owner should capture it through a QPointer. Destroying the timer stops it.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);
    ~Timer() override;

    // A started timer: fires fn after intervalMs (and every intervalMs when repeats).
    static Timer* scheduled(QObject* parent, qint64 intervalMs, bool repeats, std::function<void()> fn);

    void setInterval(qint64 ms) { m_interval = ms; }
    qint64 interval() const { return m_interval; }
    void setRepeats(bool repeats) { m_repeats = repeats; }
    bool repeats() const { return m_repeats; }
    void setCallback(std::function<void()> fn) { m_callback = std::move(fn); }

    // (Re)starts the countdown from now.
    void start();
    void stop();
    void invalidate() { stop(); }
    bool isValid() const { return m_callId != 0; }
    // Clock time of the next firing, or -1 when not running.
    qint64 fireTime() const { return m_callId ? m_due : -1; }

    // Fires now when valid: runs the callback and emits fired(). A one-shot timer is invalid afterwards;
    // a repeating one keeps its schedule.
    void fire();

Q_SIGNALS:
    void fired();

private:
    void schedule(qint64 due);
    void onDue();
    void deliver();

    qint64 m_interval = 0;
    bool m_repeats = false;
    std::function<void()> m_callback;
    int m_callId = 0;
    qint64 m_due = 0;
};

} // namespace kit
