/*
 * Walks a dotted property path from the root on each change: rebuild reads each property in turn
 * and connects its NOTIFY signal to onNotify, and, past the root, the object's destroyed signal to
 * onLinkDestroyed. Any notification rebuilds the whole chain and hands the handler the new value.
 * A destroyed link cuts the chain at that object and reports an invalid value. Links are kept in
 * path order, so cut(i) drops every link from the i-th on.
 */
#include "kit/KeyPathObserver.h"

#include <QMetaProperty>

namespace kit {

KeyPathObserver::KeyPathObserver(QObject* root, const QString& path, QObject* context, Handler handler)
    : QObject(context ? context : root), m_root(root), m_parts(path.split(QLatin1Char('.'), Qt::SkipEmptyParts)),
      m_handler(std::move(handler))
{
    rebuild();
    auto fn = m_handler;
    if (fn)
        fn(m_value);
}

QObject* KeyPathObserver::objectFromVariant(const QVariant& value)
{
    // Only a QVariant holding a QObject pointer type qualifies; its stored data is the pointer
    // itself, so it is read out directly.
    if (value.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return *static_cast<QObject* const*>(value.constData());
    return nullptr;
}

void KeyPathObserver::cut(size_t from)
{
    // Both connections of every link from `from` on are dropped before the links themselves;
    // resize only ever shrinks here.
    for (size_t i = from; i < m_links.size(); ++i) {
        disconnect(m_links[i].notify);
        disconnect(m_links[i].destroyed);
    }
    if (from < m_links.size())
        m_links.resize(from);
}

void KeyPathObserver::rebuild()
{
    cut(0);
    QObject* object = m_root;
    QVariant value;
    // Slots are looked up by signature because the notify signal is known only as a QMetaMethod,
    // and connect needs a QMetaMethod on both sides.
    const QMetaMethod notifySlot = metaObject()->method(metaObject()->indexOfSlot("onNotify()"));
    const QMetaMethod destroyedSlot = metaObject()->method(metaObject()->indexOfSlot("onLinkDestroyed(QObject*)"));
    for (int i = 0; i < m_parts.size(); ++i) {
        // Cleared on each step so a path that breaks early leaves an invalid value: for a.b.c with
        // no property b on a, m_value ends invalid.
        value = QVariant();
        if (!object)
            break;
        const QMetaObject* mo = object->metaObject();
        const int index = mo->indexOfProperty(m_parts[i].toUtf8().constData());
        if (index < 0)
            break;
        const QMetaProperty property = mo->property(index);
        Link link;
        link.object = object;
        if (property.hasNotifySignal())
            link.notify = connect(object, property.notifySignal(), this, notifySlot);
        // The root is held by QPointer and is not watched for destruction; only objects reached
        // through the path are.
        if (i > 0)
            link.destroyed = connect(object, QMetaMethod::fromSignal(&QObject::destroyed), this, destroyedSlot);
        m_links.push_back(link);
        value = property.read(object);
        // The last part's value is the result; only intermediate values must hold QObjects for the
        // walk to continue.
        object = (i + 1 < m_parts.size()) ? objectFromVariant(value) : nullptr;
    }
    m_value = value;
}

void KeyPathObserver::onNotify()
{
    // Rebuilding from the root picks up any intermediate object that was replaced, not just the
    // one that notified.
    rebuild();
    auto fn = m_handler; // the handler may delete this observer
    if (fn)
        fn(m_value);
}

void KeyPathObserver::onLinkDestroyed(QObject* object)
{
    // The object is half gone: never read through it. Stop following at it and report the broken path; its
    // owner's NOTIFY signal (still connected) brings the observer onto the object that replaces it.
    for (size_t i = 0; i < m_links.size(); ++i) {
        if (m_links[i].object == object) {
            cut(i);
            break;
        }
    }
    m_value = QVariant();
    auto fn = m_handler;
    if (fn)
        fn(m_value);
}

KeyPathObserver* observeKeyPath(QObject* root, const QString& path, QObject* context,
                                std::function<void(const QVariant&)> handler)
{
    return new KeyPathObserver(root, path, context, std::move(handler));
}

} // namespace kit
