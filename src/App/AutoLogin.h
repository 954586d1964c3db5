#pragma once
#include <QObject>
#include <QString>
#include <functional>

// The token re-login as the launch drives it (TokenAutoLogin on the login flow's scene model, registered with
// AppDelegate::setAutoLoginFactory). start() fills the login request with the session's ID and token
// (type 0, no user data) and activates it; succeeded runs at each successful end of the login chain (the
// configuration has arrived), failed at each end the server decided (it refused the session, or answered
// without one), and unreachable at each end without the server's word (no connection, a time-out, a broken
// or unreadable transfer, an error status of the HTTP server): the session may still be good, and start()
// may be called again once an attempt has ended.
class AutoLogin : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(const QString& ID, const QString& token) = 0;

    std::function<void()> succeeded;
    std::function<void()> failed;
    std::function<void()> unreachable;
};
