#pragma once
#include <QString>

class ServiceClient;

// The developer menus' test accounts and test game server, from the developer fixtures (DevSettings):
// "accounts.<name>" {"id", "token"} for the names "anchor", "viewer", "anchorC", "anchorD", "anchorE", and
// "gameServer" {"host", "port"}.
class TestAccounts {
public:
    static QString id(const QString& name);
    static QString gameServerHost();
    // 9871 unless the fixtures name another port.
    static int gameServerPort();
    // Lets the link log in as any test account: each one's session token goes with a login as it.
    static void lendTokens(ServiceClient* client);
    // Writes one line to the console (where the game-server test menus report their logins).
    static void console(const QString& line);
};
