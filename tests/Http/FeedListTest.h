#pragma once
#include "Http/HMFetchModel.h"

#include <QList>

namespace feedlisttest {

// A self-fetching model of a feed: a list value fills `list` (the first list of models), the feed's value
// fills feedList.
class FeedModel : public HMFetchModel {
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QList<feedlisttest::FeedModel*> list MEMBER list)
    Q_PROPERTY(QList<feedlisttest::FeedModel*> feedList MEMBER feedList)
public:
    Q_INVOKABLE explicit FeedModel(QObject* parent = nullptr) : HMFetchModel(parent) {}
    QVariantMap requestParams() const override
    {
        return {{QStringLiteral("method"), method}, {QStringLiteral("user_token"), get_user_token()}};
    }
    QString method;
    QString title;
    QList<FeedModel*> list;
    QList<FeedModel*> feedList;
};
KIT_RECORD(FeedModel)

} // namespace feedlisttest
