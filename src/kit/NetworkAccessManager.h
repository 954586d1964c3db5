#pragma once
#include <QNetworkAccessManager>

namespace kit {

// The network access of the kit and the application: a QNetworkAccessManager that can be taken off the
// network for the whole process. While offline, every request for anything but a local resource (file:,
// qrc:, data:) fails at once with QNetworkReply::ProtocolUnknownError and nothing is sent, so what is shown
// depends on nothing that listens (the offscreen screenshots use it).
class NetworkAccessManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    explicit NetworkAccessManager(QObject* parent = nullptr);

    static bool isOffline();
    static void setOffline(bool offline);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;
};

} // namespace kit
