/*
 * Wraps BindAliPayRequest. loadSceneModel creates it, and setAlipayName fills it and sends it.
 */
#include "Http/BindAliPaySceneModel.h"

void BindAliPaySceneModel::loadSceneModel()
{
    LoggedRequestSceneModel::loadSceneModel();
    // Passes an empty text where BindPhoneSceneModel passes a failure message.
    bindAliPayRequest = makeRequest<BindAliPayRequest>(QString());
}

void BindAliPaySceneModel::setAlipayName(const QString& alipayName, const QString& alipayUser)
{
    // The request is created only by loadSceneModel, so that must run first.
    bindAliPayRequest->setAlipayName(alipayName, alipayUser);
    bindAliPayRequest->startRequest();
}
