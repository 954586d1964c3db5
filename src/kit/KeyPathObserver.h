#pragma once
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace kit {

// Follows a dotted path of Q_PROPERTYs from a root object ("loginModel.userInfo.member_gold") through their
// NOTIFY signals. The handler gets the current value at once and again on every notification along the path;
// when an intermediate object is replaced (or goes away), the observer moves to the new object and delivers
// its value (an invalid QVariant while the path is broken). Properties without a NOTIFY signal are read but
// not followed. The observer is a child of its context (of the root when there is no context): it ends with
// it, or when deleted.
class KeyPathObserver : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QVariant&)>;

    KeyPathObserver(QObject* root, const QString& path, QObject* context, Handler handler);

    QVariant value() const { return m_value; }
    QString path() const { return m_parts.join(QLatin1Char('.')); }

    // The QObject held by a property value (a pointer to a QObject subclass), or nullptr.
    static QObject* objectFromVariant(const QVariant& value);

private Q_SLOTS:
    void onNotify();
    void onLinkDestroyed(QObject* object);

private:
    void rebuild();

    QPointer<QObject> m_root;
    QStringList m_parts;
    Handler m_handler;
    struct Link {
        QObject* object = nullptr; // identity only, never dereferenced once destroyed
        QMetaObject::Connection notify, destroyed;
    };
    void cut(size_t from);

    std::vector<Link> m_links;
    QVariant m_value;
};

// Observes path from root until context is destroyed; returns the observer (deleting it ends the observation).
KeyPathObserver* observeKeyPath(QObject* root, const QString& path, QObject* context,
                                std::function<void(const QVariant&)> handler);

} // namespace kit
