#include "kit/NetworkAccessManager.h"

#include <QNetworkRequest>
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

} // namespace NetworkAccessManagerDetail

NetworkAccessManager::NetworkAccessManager(QObject* parent) : QNetworkAccessManager(parent) {}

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
