#pragma once
#include "App/Model/ZVLiveItem.h"
#include "Http/KXSceneModel.h"
#include "kit/Observable.h"

#include <QList>
#include <QPointer>
#include <QString>

class FollowRequest;
class HomeRequest;

// A game's live rooms page by page, one live by its id, and follow or unfollow.
//
// Paging: requestDataFromServer asks for page 1, requestMoreDataFromServer for `page`, which goes up by one
// each time a page comes back full. A reply's page size is its top-level "count" (15 without one); a page
// that comes back short sets isEnd. A page-1 reply replaces `lists`, later pages append; getDataSucceed goes
// to false at each request and to true once its reply is applied (a failure leaves it false).
//
// Nothing here watches followRequest: its callers watch its state and flip the item's is_follow.
class HomeSceneModel : public KXSceneModel {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultPageSize = 15;

    using KXSceneModel::KXSceneModel;
    ~HomeSceneModel() override;
    void loadSceneModel() override;

    void requestDataFromServer();
    void requestMoreDataFromServer();
    // The one live behind a live id (page 1); the scene model's own page is left alone.
    void requestDatawithLiveId(quint64 liveId);
    // following: the user follows already, so this unfollows.
    void requestFollow(bool following, const QString& userId);
    // The paging step over the stored copy of the current page (the home replies are never stored).
    void loadCache();

    void setGameID(const QString& gameID) { gameID_ = gameID; }
    QString gameID() const { return gameID_; }
    void setLiveid(quint64 liveId) { liveid_ = liveId; }
    quint64 liveid() const { return liveid_; }
    qint64 page() const { return page_; }

    HomeRequest* request = nullptr;
    // Made at its first use.
    FollowRequest* followRequest();

    // Owned by the scene model (an item leaves with its list).
    kit::Observable<QList<ZVLiveItem*>> lists;
    kit::Observable<bool> isEnd;
    kit::Observable<bool> getDataSucceed;
    bool isFollow = false;

private:
    void pageArrived();
    void clearLists();

    qint64 page_ = 1;
    QString gameID_;
    quint64 liveid_ = 0;
    FollowRequest* m_followRequest = nullptr;
};
