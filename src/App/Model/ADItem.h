#pragma once
#include "kit/ModelMapping.h"
#include <QObject>
#include <QString>

// One banner of the lobby's carousel.
class ADItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 ID MEMBER ID)
    Q_CLASSINFO("rename:ID", "id")
    Q_PROPERTY(QString desc MEMBER desc)
    Q_PROPERTY(QString image MEMBER image)
    Q_PROPERTY(QString html MEMBER html)
public:
    Q_INVOKABLE explicit ADItem(QObject* parent = nullptr) : QObject(parent) {}

    qint64 ID = 0;
    QString desc;   // title of the page the banner opens
    QString image;  // picture address; without "http" it is relative to res_url
    QString html;   // page path relative to res_url; empty opens nothing
};
KIT_RECORD(ADItem)
