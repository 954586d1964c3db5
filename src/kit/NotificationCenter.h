#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace kit {

struct Notification {
    QString name;
    QVariant object;      // any value; may hold a QObject*
    QVariantMap userInfo;

    // The object as a QObject, or nullptr when it holds none (or it is gone).
    QObject* objectAsQObject() const;
};

// Named notifications delivered synchronously on the main thread, in the order observers were added.
// A subscription ends when its context object is destroyed or it is removed. An observer added during a
// post is not called for that post; one removed during a post is not called after its removal.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();
    NotificationCenter() = default;

    void post(const Notification& notification);
    void post(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});

    // An empty name observes every notification. Returns an id for removeObserver(int).
    int addObserver(QObject* context, const QString& name, Handler handler);
    void removeObserver(QObject* context);
    void removeObserver(QObject* context, const QString& name);
    void removeObserver(int id);
    int observerCount(const QString& name) const;

private:
    struct Observer {
        int id = 0;
        QPointer<QObject> context;
        bool hasContext = false;
        QString name;
        Handler handler;
        bool active = true;
        bool alive() const { return active && (!hasContext || context); }
    };
    void prune();

    std::vector<std::shared_ptr<Observer>> m_observers;
    int m_lastId = 0;
    int m_posting = 0;
};

} // namespace kit
