#pragma once
#include "My/Test/TestMenuViewController.h"
#include "Service/ServiceClient.h"

#include <QPointer>

// The game-server link by hand, one operation per row, on the application's shared link: log in as the test
// viewer on the test game server, log out, join and leave the lobby room, an extension command, a public
// message, break and restore the connection. Login outcomes go to the console; replies become the link's
// notifications. Each load adds one more game response handler to the shared link.
class TestServiceViewController : public TestMenuViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestServiceViewController(QObject* parent = nullptr);

    ServiceClient* serviceClient() const { return m_serviceClient; }

protected:
    void viewDidLoad() override;

private:
    QPointer<ServiceClient> m_serviceClient;
};
