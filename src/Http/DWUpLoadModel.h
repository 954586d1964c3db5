#pragma once
#include "Http/HMFetchModel.h"

// The API call that records an uploaded object on the server, by code (getMethod): 1 "upload_record",
// 2 "upload_auth_avstar", 3 "feed_add", 4 "upload_avstar", 5 "upload_voide", others none. Its parameters are
// the method, user_token and "image" = imgName (set the key before reading them).
class DWUpLoadModel : public HMFetchModel {
    Q_OBJECT
public:
    Q_INVOKABLE explicit DWUpLoadModel(QObject* parent = nullptr) : HMFetchModel(parent) {}

    qint32 method = 0;
    QString imgName, voiName, voi_len, context;

    QString getMethod() const;
    QVariantMap requestParams() const override;
};
