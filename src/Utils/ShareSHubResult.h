#pragma once
#include <QMetaType>
#include <QString>
#include <QVariantMap>

// One outcome of a social sign-in: the outcome state (1 success, 2 failure, 3 cancelled), the platform
// user's data as the platform reports it ("uid" and its raw data), and the platform's error text.
struct ShareSHubResult {
    Q_GADGET
    Q_PROPERTY(uint state MEMBER state)
    Q_PROPERTY(QVariantMap user MEMBER user)
    Q_PROPERTY(QString error MEMBER error)
public:
    uint state = 0;
    QVariantMap user;
    QString error;
};
Q_DECLARE_METATYPE(ShareSHubResult)
