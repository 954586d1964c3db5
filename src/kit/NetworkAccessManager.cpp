#include "kit/NetworkAccessManager.h"

#include <QCoreApplication>
#include <QMutex>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <atomic>

namespace kit {

namespace NetworkAccessManagerDetail {

std::atomic<bool> g_offline{false};

bool isLocal(const QUrl& url)
{
    const QString scheme = url.scheme();
    return url.isLocalFile() || scheme == QLatin1String("qrc") || scheme == QLatin1String("data");
}

// The managers whose threads end before the exit. Never destroyed: a manager may go during the
// destruction of the process's statics.
struct Threaded {
    QMutex lock;
    QSet<QNetworkAccessManager*> managers;
    bool routineAdded = false;
};

Threaded& threaded()
{
    static Threaded* const all = new Threaded;
    return *all;
}

} // namespace NetworkAccessManagerDetail

NetworkAccessManager::NetworkAccessManager(QObject* parent) : QNetworkAccessManager(parent)
{
    endThreadBeforeExit(this);
}

void NetworkAccessManager::endThreadBeforeExit(QNetworkAccessManager* manager)
{
    NetworkAccessManagerDetail::Threaded& all = NetworkAccessManagerDetail::threaded();
    const QMutexLocker locker(&all.lock);
    if (!all.routineAdded) {
        // Post routines run first in the application object's destruction, while it still dispatches
        // the threads' events.
        qAddPostRoutine(&NetworkAccessManager::endThreads);
        all.routineAdded = true;
    }
    all.managers.insert(manager);
    QObject::connect(manager, &QObject::destroyed, [&all, manager] {
        const QMutexLocker locker(&all.lock);
        all.managers.remove(manager);
    });
}

void NetworkAccessManager::endThreads()
{
    NetworkAccessManagerDetail::Threaded& all = NetworkAccessManagerDetail::threaded();
    QList<QPointer<QNetworkAccessManager>> managers;
    {
        const QMutexLocker locker(&all.lock);
        for (QNetworkAccessManager* manager : std::as_const(all.managers))
            managers.append(manager);
    }
    // Clearing the connections ends the thread that holds them (a later request starts another).
    for (const QPointer<QNetworkAccessManager>& manager : managers)
        if (manager)
            manager->clearConnectionCache();
}

bool NetworkAccessManager::isOffline()
{
    return NetworkAccessManagerDetail::g_offline;
}

void NetworkAccessManager::setOffline(bool offline)
{
    NetworkAccessManagerDetail::g_offline = offline;
}

QNetworkReply* NetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData)
{
    if (isOffline() && !NetworkAccessManagerDetail::isLocal(request.url())) {
        // A scheme no backend serves: Qt answers with an error reply of its own, asynchronously.
        QNetworkRequest refused(request);
        refused.setUrl(QUrl(QStringLiteral("offline:")));
        return QNetworkAccessManager::createRequest(op, refused, outgoingData);
    }
    return QNetworkAccessManager::createRequest(op, request, outgoingData);
}

} // namespace kit
