/*
 * Encodes command-line links and push notices as strings prefixed "url:" or "push:" so they can
 * pass between instances, then decodes them into launch options or AppDelegate calls.
 */
#include "AppInstance.h"

#include "App/AppDelegate.h"

#include "kit/SingleInstance.h"
#include "sdk/Push.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace AppInstanceDetail {

const QString kUrl = QStringLiteral("url:");
const QString kPush = QStringLiteral("push:");

QVariantMap pushPayload(const QString& message)
{
    // Only a JSON object becomes a payload; anything else gives an empty map.
    const QJsonDocument document = QJsonDocument::fromJson(message.mid(kPush.size()).toUtf8());
    return document.isObject() ? document.object().toVariantMap() : QVariantMap();
}

} // namespace AppInstanceDetail

QString AppInstance::instanceKey()
{
    const QString key = qEnvironmentVariable("APP_INSTANCE_KEY");
    return key.isEmpty() ? kit::SingleInstance::userKey(AppDelegate::kOwnScheme) : key;
}

QStringList AppInstance::messagesFromArguments(const QStringList& arguments)
{
    using namespace AppInstanceDetail;
    QStringList messages;
    const QString scheme = AppDelegate::kOwnScheme + u':';
    // argv[0] is skipped; --push takes the next argument, so a trailing --push is dropped, and any
    // other argument is ignored here.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.startsWith(scheme))
            messages.append(kUrl + argument);
        else if (argument == kPushFlag && i + 1 < arguments.size())
            messages.append(kPush + arguments.at(++i));
    }
    return messages;
}

QVariantMap AppInstance::launchOptions(const QStringList& messages)
{
    using namespace AppInstanceDetail;
    // Only the first push notice becomes the launch payload; later ones are not used here.
    for (const QString& message : messages)
        if (message.startsWith(kPush))
            return {{sdk::Push::kLaunchOptionsRemoteNotificationKey, pushPayload(message)}};
    return {};
}

void AppInstance::deliver(const QStringList& messages, AppDelegate& delegate)
{
    using namespace AppInstanceDetail;
    for (const QString& message : messages) {
        if (message.startsWith(kUrl))
            delegate.openURL(QUrl(message.mid(kUrl.size())));
        else if (message.startsWith(kPush))
            delegate.didReceiveRemoteNotification(pushPayload(message));
    }
}

void AppInstance::deliverLinks(const QStringList& messages, AppDelegate& delegate)
{
    QStringList links;
    for (const QString& message : messages)
        if (message.startsWith(AppInstanceDetail::kUrl))
            links.append(message);
    deliver(links, delegate);
}
