#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace base {

// The one clock of the application: every timer, delayed call and animation frame runs on it. The kit
// names it kit::Clock; the game link and everything below the kit use it from here.
//
// shared() is the application's clock. A server that must keep its own time (the devserver, run inside
// tests beside the application) makes its own instance.
//
// Real mode (the default): time comes from a monotonic QElapsedTimer, delayed calls fire from a precise
// single-shot QTimer and animation frames from a precise QTimer at about 60 Hz while any frame callback
// is registered.
//
// Manual mode (tests): time stands still until advance() moves it. advance() runs everything that falls
// due in time order, including calls scheduled while advancing, and emits animation frames at a fixed
// step of kFrameMs so animations and springs are deterministic. The frame cadence starts kFrameMs after a
// frame callback is added to an idle clock, so an animation started then sees its frames at exact multiples
// of kFrameMs after its start.
//
// Repeating and one-shot timers with an owner: kit::Timer (kit/Timer.h).
//
// Everything runs on the main thread.
class Clock : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kFrameMs = 16;

    // A clock of its own, in real mode.
    explicit Clock(QObject* parent = nullptr);

    static Clock& shared();

    // Milliseconds on the clock (monotonic, starts near 0).
    qint64 now() const;

    void setManual(bool manual);
    bool isManual() const { return m_manual; }

    // Manual mode: moves time forward by ms, running every delayed call and frame that falls due.
    // In real mode it does nothing.
    void advance(qint64 ms);
    // Manual mode: advances until nothing is pending (no delayed call, no frame callback) or maxMs have
    // passed. Returns true when the clock became idle.
    bool runUntilIdle(qint64 maxMs = 60000);

    // Runs fn once after ms. Dropped silently when target (optional) is destroyed first. Returns an id
    // for cancel(); ids are never 0.
    int afterDelay(QObject* target, qint64 ms, std::function<void()> fn);
    void cancel(int id);
    // Cancels every pending delayed call of target.
    void cancelAll(QObject* target);
    bool isPending(int id) const;
    int pendingCount() const;

    // Calls fn(now) on every animation frame until it returns false, owner (optional) is destroyed or
    // removeFrameCallback(id) is called.
    int addFrameCallback(QObject* owner, std::function<bool(qint64 nowMs)> fn);
    void removeFrameCallback(int id);
    int frameCallbackCount() const;

private:
    struct Call {
        QPointer<QObject> target;
        bool hasTarget = false;
        std::function<void()> fn;
    };
    struct Frame {
        int id = 0;
        QPointer<QObject> owner;
        bool hasOwner = false;
        std::function<bool(qint64)> fn;
    };
    using CallKey = std::pair<qint64, int>; // due time, id (ids grow, so equal times keep their order)

    bool runNextDueCall(qint64 until, int maxId);
    void runFrame(qint64 at);
    void compactFrames();
    void rearm();
    void onCallTimer();
    void onFrameTimer();
    int nextId();

    bool m_manual = false;
    qint64 m_manualNow = 0;
    qint64 m_realOffset = 0;
    qint64 m_nextFrameAt = -1; // manual mode: time of the next frame while frame callbacks exist
    QElapsedTimer m_elapsed;
    QTimer m_callTimer;
    QTimer m_frameTimer;
    int m_lastId = 0;
    std::map<CallKey, Call> m_calls;
    std::unordered_map<int, qint64> m_callDue;
    std::vector<std::shared_ptr<Frame>> m_frames;
    bool m_advancing = false;
    bool m_inFrame = false;
};

} // namespace base
