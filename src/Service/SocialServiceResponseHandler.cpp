/*
 * Binds five commands to member functions at construction. Each reply is parsed and posted under
 * the name LogUtil derives from its command. updatechips first writes the balance into the session
 * user.
 */
#include "Service/SocialServiceResponseHandler.h"

#include "Login/Model/LoginModel.h"
#include "Utils/SessionProvider.h"
#include "Service/LogUtil.h"
#include "kit/NotificationCenter.h"

SocialServiceResponseHandler::SocialServiceResponseHandler(QObject* parent) : ServiceResponseHandler(parent)
{
    // Called here rather than from the base constructor, because a virtual call made there would
    // reach only the empty base version.
    registerHandlers();
}

void SocialServiceResponseHandler::registerHandlers()
{
    // Wraps a member function in an Operation that captures this; the entries live in this
    // object's own map, so they do not outlive it.
    auto bind = [this](void (SocialServiceResponseHandler::*method)(const QString&)) {
        return [this, method](const QString& response) { (this->*method)(response); };
    };
    registerResponseHandler(QStringLiteral("updategift"), bind(&SocialServiceResponseHandler::updateGiftHandler));
    registerResponseHandler(QStringLiteral("updatechips"), bind(&SocialServiceResponseHandler::updateChipsHandler));
    registerResponseHandler(QStringLiteral("updatekeys"), bind(&SocialServiceResponseHandler::updateKeysHandler));
    registerResponseHandler(QStringLiteral("reportuser"), bind(&SocialServiceResponseHandler::reportUserHandler));
    registerResponseHandler(QStringLiteral("banuser"), bind(&SocialServiceResponseHandler::banUserHandler));
}

void SocialServiceResponseHandler::updateGiftHandler(const QString& response)
{
    // Posted with no object and the parsed map as user info; a text that is not a JSON object
    // gives an empty user info.
    kit::NotificationCenter::defaultCenter().post(
        LogUtil::serviceNotificationNameForCommand(QStringLiteral("updategift")), QVariant(),
        parsedResponse(response).toMap());
}

void SocialServiceResponseHandler::updateChipsHandler(const QString& response)
{
    const QVariantMap parsed = parsedResponse(response).toMap();
    // A missing user_chips leaves the balance alone, but the notification is still posted.
    auto chips = parsed.constFind(QStringLiteral("user_chips"));
    if (chips != parsed.constEnd()) {
        bool ok = false;
        // A value that does not convert leaves the balance as it is; 1500 is stored as the text
        // "1500".
        const qint64 value = chips->toLongLong(&ok);
        LoginModel* session = SessionProvider::session();
        if (ok && session && session->userInfo())
            session->userInfo()->setMember_gold(QString::number(value));
    }
    post(LogUtil::serviceNotificationNameForCommand(QStringLiteral("updatechips")), QVariant());
}

void SocialServiceResponseHandler::updateKeysHandler(const QString& response)
{
    // A text that does not parse posts the notification with no object.
    post(LogUtil::serviceNotificationNameForCommand(QStringLiteral("updatekeys")), parsedResponse(response));
}

void SocialServiceResponseHandler::reportUserHandler(const QString&)
{
    // The report was taken by the server; nothing to tell.
}

void SocialServiceResponseHandler::banUserHandler(const QString& response)
{
    post(LogUtil::serviceNotificationNameForCommand(QStringLiteral("banuser")), parsedResponse(response));
}
