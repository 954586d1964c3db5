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

    // A manager runs its HTTP work on a thread of its own, which lives as long as the manager does. One
    // that outlives the application object (a process-wide one) would go on dispatching its timers while
    // the application object is torn down, and crash the exit. The thread of every manager named here
    // (each of this class is) ends while the application object still stands, as its destruction begins.
    static void endThreadBeforeExit(QNetworkAccessManager* manager);
    // Ends the threads of all the managers named above that still exist; the application object's
    // destruction calls it.
    static void endThreads();

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;
};

} // namespace kit
