#pragma once
#include "Http/KXBaseRequest.h"

// GET "/live_game_list": the lobby's games with their live rooms, with the token of its creation.
class LiveGameRequest : public KXBaseRequest {
    Q_OBJECT
public:
    using KXBaseRequest::KXBaseRequest;
    void loadRequest() override;
};
