#pragma once
#include "Http/YesterdayIncomeRequest.h"
#include "Http/LoggedRequestSceneModel.h"

// Asks for yesterday's income.
// The reply stays in the request's output; nothing else follows from it.
class YesterdayIncomeSceneModel : public LoggedRequestSceneModel {
    Q_OBJECT
public:
    using LoggedRequestSceneModel::LoggedRequestSceneModel;
    void loadSceneModel() override;

    YesterdayIncomeRequest* yesterdayIncomeRequest = nullptr;
    // Fills the request and sends it.
    void setParams();
};
