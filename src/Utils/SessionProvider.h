#pragma once
#include "kit/Observable.h"

#include <QString>

class ConfigModel;
class LoginModel;

// The session and the server configuration as the lower layers (helpers, HTTP, game link, live) reach them.
// The application installs its store (the data centre) at launch; until one is installed there is no
// session and no configuration. Main thread only.
class SessionProvider {
public:
    virtual ~SessionProvider();

    // The session record (nullptr without a session) and the configuration (nullptr before one arrived).
    virtual LoginModel* loginModel() const = 0;
    virtual ConfigModel* configModel() const = 0;
    // Take over the record of a login or configuration request that succeeded.
    virtual void setLoginModel(LoginModel* model) = 0;
    virtual void setConfigModel(ConfigModel* model) = 0;
    // Registers the device with the push service under the session's ID.
    virtual void registePushHub() = 0;

    // The session's user is an anchor: member_type is exactly "1".
    bool isHost() const;

    // The installed store, or nullptr; install(nullptr) removes it.
    static SessionProvider* current();
    static void install(SessionProvider* provider);
    // The installed store's session record and configuration, nullptr without either.
    static LoginModel* session();
    static ConfigModel* configuration();
    // The session token, a null text without a session.
    static QString token();
    // The session user's member_type read as an integer (0 viewer, anything else anchor); 0 without a session.
    static int memberType();
    // The session user is an anchor: memberType() is not 0. False without a session.
    static bool isAnchor();
    // The session user's coin balance, one value for the whole application: the member_gold of the installed
    // store's session record, followed across a new session, a replaced user record and every write (0
    // without a session or record). Every view of the balance observes it; a new observer hears the current
    // value at once, then every write, also of an unchanged value.
    static kit::Observable<qint64>& balance();
    // Writes the balance (the server's total) into the session's record, and so into balance(); false, and
    // nothing written, without a session or record.
    static bool setBalance(qint64 coins);

protected:
    // A store tells that its session record was replaced or dropped: the balance follows the new one.
    void sessionReplaced();
};
