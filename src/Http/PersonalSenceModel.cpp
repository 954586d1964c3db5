/*
 * Sends profile updates through one request made at load and remembers the last values asked for.
 */
#include "Http/PersonalSenceModel.h"

void PersonalSenceModel::loadSceneModel()
{
    LoggedRequestSceneModel::loadSceneModel();
    personalRequest = makeRequest<HTTPPersonalRequest>(QStringLiteral("修改个人信息失败"));
}

void PersonalSenceModel::UpdateUserInfo(const QString& nickname_, const QString& gender_, const QString& image_)
{
    // Stored before sending, so they hold the request's values even if it fails.
    nickname = nickname_;
    gender = gender_;
    image = image_;
    personalRequest->setName(nickname_, gender_, image_);
    personalRequest->startRequest();
}
