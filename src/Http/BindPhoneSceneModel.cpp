/*
 * Wraps BindPhoneRequest. loadSceneModel creates it with a failure text, and setSmsCode fills it
 * and sends it at once.
 */
#include "Http/BindPhoneSceneModel.h"

void BindPhoneSceneModel::loadSceneModel()
{
    LoggedRequestSceneModel::loadSceneModel();
    // The text given here is a failure message; ChangePhoneSceneModel passes an empty one instead.
    bindPhoneRequest = makeRequest<BindPhoneRequest>(QStringLiteral("绑定手机失败"));
}

void BindPhoneSceneModel::setSmsCode(const QString& smsCode, const QString& mobilephone)
{
    bindPhoneRequest->setSmsCode(smsCode, mobilephone);
    bindPhoneRequest->startRequest();
}
