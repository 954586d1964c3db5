/*
 * Creates the bind-phone code request with its failure text when the scene loads; setType fills
 * and sends it, so loading must come first.
 */
#include "Http/GetCodeSceneModel.h"

void GetCodeSceneModel::loadSceneModel()
{
    LoggedRequestSceneModel::loadSceneModel();
    getCodeRequest = makeRequest<GetCodeForBindPHoneRequest>(QStringLiteral("发送验证码失败"));
}

void GetCodeSceneModel::setType(const QString& type, const QString& mobilephone)
{
    getCodeRequest->setType(type, mobilephone);
    getCodeRequest->startRequest();
}
