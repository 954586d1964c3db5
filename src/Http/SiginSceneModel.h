#pragma once
#include "Http/KXSceneModel.h"

class SiginRequest;

// The daily sign-in check. Callers run siginRequest->setRecheck(), activate it and watch its output.
class SiginSceneModel : public KXSceneModel {
    Q_OBJECT
public:
    using KXSceneModel::KXSceneModel;
    void loadSceneModel() override;

    SiginRequest* siginRequest = nullptr;
};
