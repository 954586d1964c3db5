#pragma once
#include "My/Test/TestMenuViewController.h"

class KXBaseRequest;

// Tries the reply cache of the scene-model path on one request to a public JSON service outside the API
// server (the developer setting "http.publicAddress": host, path and query in one text), sent through the
// process-wide scene model.
class TestHttpViewController : public TestMenuViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestHttpViewController(QObject* parent = nullptr);

    // save: switches reply caching on in the shared scene model for good first. Sends without reading the
    // stored copy, then at once removes the stored copy of the test request.
    void checkHTTPSaveToCache(bool save);
    // Sends with reading the stored copy first (delivered before the network reply) or not.
    void checkHTTPReadCache(bool read);

    // The last request sent from this screen.
    KXBaseRequest* lastRequest() const { return m_lastRequest; }

protected:
    void viewDidLoad() override;

private:
    KXBaseRequest* newTestRequest();

    KXBaseRequest* m_lastRequest = nullptr;
};
