/*
 * Builds the withdrawal request on load; setMoney fills and sends it, so loadSceneModel must have
 * run first.
 */
#include "Http/TixianAliPaySceneModel.h"

void TixianAliPaySceneModel::loadSceneModel()
{
    LoggedRequestSceneModel::loadSceneModel();
    tixianAliPayRequest = makeRequest<TixianAliPayRequest>(QString());
}

void TixianAliPaySceneModel::setMoney(const QVariant& money)
{
    tixianAliPayRequest->setMoney(money);
    tixianAliPayRequest->startRequest();
}
