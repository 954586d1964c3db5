#pragma once
#include "Http/LoggedRequestSceneModel.h"
#include "Http/UpLoadImageRequest.h"
#include "kit/Observable.h"

#include <QImage>
#include <QPointer>

namespace sdk {
class ObjectUploader;
}

// The avatar upload on the request-object path (developer screens): fetches an upload token, then uploads
// the picture as JPEG (quality 50) under "avstar/<seconds>.jpg" with the progress in the key window's HUD
// ("正在上传%d%%"), and sets imageKeyName to the stored key (empty when the storage stored nothing).
class UpLoadImageSenceModel : public LoggedRequestSceneModel {
    Q_OBJECT
public:
    using LoggedRequestSceneModel::LoggedRequestSceneModel;
    void loadSceneModel() override;

    void UpLoadImageSceneForRequest(const QImage& image);

    UpLoadImageRequest* upLoadImageRequest = nullptr;
    QString qiniu_token;
    QImage imageForUpload;
    kit::Observable<QString> imageKeyName;
    sdk::ObjectUploader* upLoadManager();

private:
    void upload();

    QPointer<sdk::ObjectUploader> m_upLoadManager;
};
