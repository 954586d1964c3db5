#pragma once
#include "My/Test/TestMenuViewController.h"
#include "Service/ServiceClient.h"

#include <QPointer>

// The game-server commands of a live room, sent by hand over two links of the screen's own (apart from the
// application's shared link): an anchor's and a viewer's, logged in as the test accounts of the developer
// settings. The screen reads no reply; the login outcomes go to the console.
class TestLiveAPIViewController : public TestMenuViewController {
    Q_OBJECT
public:
    static constexpr int kGiftId = 1;
    static constexpr int kGiftCount = 3;

    Q_INVOKABLE explicit TestLiveAPIViewController(QObject* parent = nullptr);

    // Made when the view loads; they live as long as the screen.
    ServiceClient* anchorClient() const { return m_anchorClient; }
    ServiceClient* playerClient() const { return m_playerClient; }

protected:
    void viewDidLoad() override;

private:
    // The id of the test account ("anchor", "viewer"); empty, with a console line saying so, when the developer
    // settings have none.
    static QString accountId(const QString& account);
    // Logs the link in as the test account ("anchor" or "viewer"); who names it in the console lines.
    static void loginAs(ServiceClient* client, const QString& account, const QString& who);

    QPointer<ServiceClient> m_anchorClient;
    QPointer<ServiceClient> m_playerClient;
};
