/*
 * Wraps ChangePhoneRequest. loadSceneModel creates it with an empty failure text, and setSmsCode
 * fills it and sends it.
 */
#include "Http/ChangePhoneSceneModel.h"

void ChangePhoneSceneModel::loadSceneModel()
{
    LoggedRequestSceneModel::loadSceneModel();
    changePhoneRequest = makeRequest<ChangePhoneRequest>(QStringLiteral(""));
}

void ChangePhoneSceneModel::setSmsCode(const QString& smsCode, const QString& mobilephone, const QString& type)
{
    // Sends the type argument; the changeType member is not read here.
    changePhoneRequest->setSmsCode(smsCode, mobilephone, type);
    changePhoneRequest->startRequest();
}
