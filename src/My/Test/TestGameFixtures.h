#pragma once
#include "Service/ServiceClient.h"

#include <QString>

// The game test screens' fixtures, read from the developer settings: the test game server ("gameServer"
// {host, port}) and the test accounts ("accounts": "anchor" the test anchor, "viewer" the test viewer B,
// "anchorC", "anchorD" and "anchorE"), each with its id and its own session token.
class TestGameFixtures {
public:
    static inline const QString kAnchor = QStringLiteral("anchor");
    static inline const QString kViewer = QStringLiteral("viewer");
    static inline const QString kAnchorC = QStringLiteral("anchorC");
    static inline const QString kAnchorD = QStringLiteral("anchorD");
    static inline const QString kAnchorE = QStringLiteral("anchorE");

    static QString host();
    static int port();
    // The account's id as a decimal text (empty when the settings name none).
    static QString accountId(const QString& account);
    // The account's id as a number (0 when the settings name none).
    static qint64 accountNumber(const QString& account);
    // Logs the link into the test server as the account, with the account's own token. Nothing happens
    // for an account without an id (the link ignores an empty id).
    static void login(ServiceClient* client, const QString& account, ServiceClient::LoginCompletion completion);
};
