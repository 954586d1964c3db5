#pragma once
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kit {

// A value that tells its observers on every set, also when the value is unchanged. A new observer is called
// with the current value at once. A subscription ends when its context object is destroyed, when it is
// removed, or with the Observable. Main thread only.
template <typename T>
class Observable {
public:
    using Handler = std::function<void(const T&)>;

    Observable() = default;
    explicit Observable(T value) : m_value(std::move(value)) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& get() const { return m_value; }
    operator const T&() const { return m_value; }

    void set(T value)
    {
        m_value = std::move(value);
        // Observers added by a handler are not called for this set; removed ones are skipped.
        const auto snapshot = m_observers;
        const T current = m_value; // handlers may set again; each call sees the value of its own set
        for (const auto& o : snapshot) {
            if (!o->alive())
                continue;
            auto fn = o->handler;
            fn(current);
        }
        prune();
    }
    Observable& operator=(T value)
    {
        set(std::move(value));
        return *this;
    }

    // Calls fn with the current value now and with every value set later. Returns an id for unobserve().
    int observe(QObject* context, Handler fn)
    {
        if (!fn)
            return 0;
        prune();
        auto o = std::make_shared<Observer>();
        o->id = ++m_lastId;
        o->context = context;
        o->hasContext = context != nullptr;
        o->handler = std::move(fn);
        m_observers.push_back(o);
        const T current = m_value;
        auto handler = o->handler;
        handler(current);
        return o->id;
    }
    void unobserve(int id)
    {
        for (const auto& o : m_observers)
            if (o->id == id)
                o->active = false;
    }
    void unobserve(QObject* context)
    {
        for (const auto& o : m_observers)
            if (o->hasContext && o->context == context)
                o->active = false;
    }
    int observerCount() const
    {
        return int(std::count_if(m_observers.begin(), m_observers.end(), [](const auto& o) { return o->alive(); }));
    }

private:
    struct Observer {
        int id = 0;
        QPointer<QObject> context;
        bool hasContext = false;
        bool active = true;
        Handler handler;
        bool alive() const { return active && (!hasContext || context); }
    };
    void prune()
    {
        m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(), [](const auto& o) { return !o->alive(); }),
                          m_observers.end());
    }

    T m_value{};
    std::vector<std::shared_ptr<Observer>> m_observers;
    int m_lastId = 0;
};

} // namespace kit
