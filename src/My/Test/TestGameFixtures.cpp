#include "My/Test/TestGameFixtures.h"

#include "My/Test/DevSettings.h"

QString TestGameFixtures::host()
{
    return DevSettings::string(QStringLiteral("gameServer.host"), QStringLiteral("127.0.0.1"));
}

int TestGameFixtures::port()
{
    return int(DevSettings::integer(QStringLiteral("gameServer.port"), kDefaultPort));
}

QString TestGameFixtures::accountId(const QString& account)
{
    const qint64 id = accountNumber(account);
    return id > 0 ? QString::number(id) : QString();
}

qint64 TestGameFixtures::accountNumber(const QString& account)
{
    return DevSettings::integer(QStringLiteral("accounts.%1.id").arg(account));
}

void TestGameFixtures::login(ServiceClient* client, const QString& account, ServiceClient::LoginCompletion completion)
{
    if (!client)
        return;
    client->login(accountId(account), host(), port(), std::move(completion),
                  DevSettings::string(QStringLiteral("accounts.%1.token").arg(account)));
}
