#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

class AppDelegate;

// The application runs once per user. Links of the application's scheme given on the command line (or
// by the desktop, which starts the program with the link) and push notices given as "--push JSON" go to
// the running instance, which hands them to its AppDelegate: a link to openURL, a push notice to the
// remote-notification callback. The first instance takes its own as a launch would: links through
// openURL once launched, a push notice as the launch payload.
class AppInstance {
public:
    static inline const QString kPushFlag = QStringLiteral("--push");
    // The local socket's name in the user's runtime folder (kit::SingleInstance): APP_INSTANCE_KEY when set
    // (tests), else one per user.
    static QString instanceKey();
    // "url:<link>" for each argument of the application's scheme, "push:<json>" for each --push.
    static QStringList messagesFromArguments(const QStringList& arguments);
    // The launch options of the first instance (the first push notice as the launch payload).
    static QVariantMap launchOptions(const QStringList& messages);
    // What the first instance does with messages from another one (links and notices alike).
    static void deliver(const QStringList& messages, AppDelegate& delegate);
    // The first instance's own links, after its launch.
    static void deliverLinks(const QStringList& messages, AppDelegate& delegate);
};
