/*
 * Creates the income request after the base scene model has loaded.
 */
#include "Http/YesterdayIncomeSceneModel.h"

void YesterdayIncomeSceneModel::loadSceneModel()
{
    LoggedRequestSceneModel::loadSceneModel();
    yesterdayIncomeRequest = makeRequest<YesterdayIncomeRequest>(QString());
}

void YesterdayIncomeSceneModel::setParams()
{
    // yesterdayIncomeRequest stays null until loadSceneModel has run, so that call must come
    // first.
    yesterdayIncomeRequest->setParams();
    yesterdayIncomeRequest->startRequest();
}
