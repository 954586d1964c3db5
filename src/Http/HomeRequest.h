#pragma once
#include "Http/KXBaseRequest.h"

// GET "/live_list": one page of a game's live rooms (by `game_id`), or the one live behind a live id.
// Every setter replaces all parameters and takes the session token anew.
class HomeRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;

    void setPage(qint64 page);
    void setPage(qint64 page, quint64 liveId);
    void setPage(qint64 page, const QString& gameID);

    // "HTTP_REQUEST_HomeRequest_<page>".
    QString cacheKey() const override;

private:
    void reset(qint64 page);
};
