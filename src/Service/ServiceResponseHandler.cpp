/*
 * Maps each command to an operation and offers helpers to read a reply's JSON and to post
 * notifications. The link calls handleResponse on each handler in turn, and a false answer passes
 * the reply on to the next one.
 */
#include "Service/ServiceResponseHandler.h"

#include "kit/NotificationCenter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

ServiceResponseHandler::ServiceResponseHandler(QObject* parent) : QObject(parent) {}

ServiceResponseHandler::~ServiceResponseHandler() = default;

void ServiceResponseHandler::registerResponseHandler(const QString& command, Operation operation)
{
    if (command.isEmpty() || !operation)
        return;
    m_handlerMap.insert(command, std::move(operation));
}

bool ServiceResponseHandler::handleResponse(const QString& command, const QString& response)
{
    auto it = m_handlerMap.constFind(command);
    // An unmapped command answers false, so the link offers the reply to the next handler.
    if (it == m_handlerMap.constEnd() || !*it)
        return false;
    // Copied: an operation may register again while it runs.
    const Operation operation = *it;
    operation(response);
    return true;
}

QVariant ServiceResponseHandler::parsedResponse(const QString& response)
{
    if (response.isEmpty())
        return QVariant();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(response.toUtf8(), &error);
    // Malformed JSON gives an invalid QVariant, the same as an empty text.
    if (error.error != QJsonParseError::NoError)
        return QVariant();
    if (doc.isObject())
        return doc.object().toVariantMap();
    if (doc.isArray())
        return doc.array().toVariantList();
    return QVariant();
}

void ServiceResponseHandler::post(const QString& name, const QVariant& object)
{
    kit::NotificationCenter::defaultCenter().post(name, object);
}
