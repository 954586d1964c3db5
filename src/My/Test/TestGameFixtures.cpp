/*
 * Accessors for the game test fixtures that pass through to TestAccounts and DevSettings. login
 * reads the account's id and its token under "accounts.<name>" and gives them, with the test
 * server's host and port, to the client.
 */
#include "My/Test/TestGameFixtures.h"

#include "My/Test/DevSettings.h"
#include "My/Test/TestAccounts.h"

QString TestGameFixtures::host()
{
    return TestAccounts::gameServerHost();
}

int TestGameFixtures::port()
{
    return TestAccounts::gameServerPort();
}

QString TestGameFixtures::accountId(const QString& account)
{
    return TestAccounts::id(account);
}

qint64 TestGameFixtures::accountNumber(const QString& account)
{
    // For kAnchor the key is "accounts.anchor.id".
    return DevSettings::integer(QStringLiteral("accounts.%1.id").arg(account));
}

void TestGameFixtures::login(ServiceClient* client, const QString& account, ServiceClient::LoginCompletion completion)
{
    // With a null client nothing is sent and the completion is never called.
    if (!client)
        return;
    client->login(accountId(account), host(), port(), std::move(completion),
                  DevSettings::string(QStringLiteral("accounts.%1.token").arg(account)));
}
