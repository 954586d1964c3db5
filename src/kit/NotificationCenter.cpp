/*
 * Keeps a list of shared observer records and calls the matching handlers synchronously, in the
 * order they were added, when a notification is posted. The removal calls only mark records
 * inactive. An observer whose context object has been destroyed stops matching through its
 * QPointer. prune erases both kinds of dead record, but never while m_posting shows a post in
 * progress.
 */
#include "kit/NotificationCenter.h"

#include <algorithm>

namespace kit {

QObject* Notification::objectAsQObject() const
{
    if (object.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return *static_cast<QObject* const*>(object.constData());
    return nullptr;
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Allocated once and never deleted, so the returned reference stays valid through the end of
    // the process.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

void NotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    post(Notification{name, object, userInfo});
}

void NotificationCenter::post(const Notification& notification)
{
    // A snapshot: observers added meanwhile wait for the next post; removed ones are skipped by their flag.
    const auto snapshot = m_observers;
    // A counter rather than a flag, so a handler that posts again (nesting 1 → 2 → 1) does not let
    // the inner post's prune run before the outer loop ends.
    ++m_posting;
    for (const auto& observer : snapshot) {
        // Liveness is checked at call time, so an observer removed by an earlier handler in this
        // same post is skipped. An empty observer name matches every notification name.
        if (!observer->alive() || !(observer->name.isEmpty() || observer->name == notification.name))
            continue;
        auto handler = observer->handler;
        handler(notification);
    }
    --m_posting;
    prune();
}

int NotificationCenter::addObserver(QObject* context, const QString& name, Handler handler)
{
    // Ids start at 1, so 0 never names a real observer.
    if (!handler)
        return 0;
    prune();
    auto observer = std::make_shared<Observer>();
    observer->id = ++m_lastId;
    observer->context = context;
    // Separates "no context given", which never expires, from "context destroyed", where the
    // QPointer reads null.
    observer->hasContext = context != nullptr;
    observer->name = name;
    observer->handler = std::move(handler);
    m_observers.push_back(observer);
    return observer->id;
}

void NotificationCenter::removeObserver(QObject* context)
{
    // A nullptr context matches nothing here, since only records with hasContext are compared.
    for (const auto& observer : m_observers)
        if (observer->hasContext && observer->context == context)
            observer->active = false;
    prune();
}

void NotificationCenter::removeObserver(QObject* context, const QString& name)
{
    for (const auto& observer : m_observers)
        if (observer->hasContext && observer->context == context && observer->name == name)
            observer->active = false;
    prune();
}

void NotificationCenter::removeObserver(int id)
{
    for (const auto& observer : m_observers)
        if (observer->id == id)
            observer->active = false;
    prune();
}

int NotificationCenter::observerCount(const QString& name) const
{
    // Counts exact name matches only; wildcard observers with an empty name are counted only for
    // an empty name.
    return int(std::count_if(m_observers.begin(), m_observers.end(),
                             [&](const auto& o) { return o->alive() && o->name == name; }));
}

void NotificationCenter::prune()
{
    if (m_posting)
        return;
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(), [](const auto& o) { return !o->alive(); }),
                      m_observers.end());
}

} // namespace kit
