#pragma once
#include "Http/HMFetchModel.h"

// The WeChat Pay prepay request ("wx_get_package", POST: user_token, item_id) and its reply.
class DWPayModel : public HMFetchModel {
    Q_OBJECT
    Q_PROPERTY(QString timestamp MEMBER timestamp)
    Q_PROPERTY(QString nonceStr MEMBER nonceStr)
    Q_PROPERTY(QString prepay_id MEMBER prepay_id)
    Q_PROPERTY(QString signType MEMBER signType)
    Q_PROPERTY(QString paySign MEMBER paySign)
    Q_PROPERTY(QString goodsIDstr MEMBER goodsIDstr)
    Q_PROPERTY(double price MEMBER price)
public:
    Q_INVOKABLE explicit DWPayModel(QObject* parent = nullptr) : HMFetchModel(parent) {}

    QVariantMap requestParams() const override;

    QString timestamp, nonceStr, prepay_id, signType, paySign;
    QString goodsIDstr;   // the package id sent as item_id
    double price = 0;
};
