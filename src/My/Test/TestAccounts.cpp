/*
 * Reads the test account ids, the game server address and the session tokens from DevSettings,
 * with defaults for host and port.
 */
#include "My/Test/TestAccounts.h"

#include "My/Test/DevSettings.h"
#include "Service/ServiceClient.h"

#include <QDebug>
#include <QVariantMap>

QString TestAccounts::id(const QString& name)
{
    // For example, id("anchor") reads "accounts.anchor.id"; a missing entry gives an empty string.
    return DevSettings::string(QStringLiteral("accounts.%1.id").arg(name));
}

QString TestAccounts::gameServerHost()
{
    return DevSettings::string(QStringLiteral("gameServer.host"), QStringLiteral("127.0.0.1"));
}

int TestAccounts::gameServerPort()
{
    return int(DevSettings::integer(QStringLiteral("gameServer.port"), 9871));
}

void TestAccounts::lendTokens(ServiceClient* client)
{
    if (!client)
        return;
    const QVariantMap accounts = DevSettings::value(QStringLiteral("accounts")).toMap();
    // Iterating a QVariantMap visits its values in key order. Entries without an id are skipped,
    // so their tokens are never handed over.
    for (const QVariant& account : accounts) {
        const QVariantMap fields = account.toMap();
        const QString userId = fields.value(QStringLiteral("id")).toString();
        if (!userId.isEmpty())
            client->setSessionTokenForUser(userId, fields.value(QStringLiteral("token")).toString());
    }
}

void TestAccounts::console(const QString& line)
{
    qInfo().noquote() << line;
}
