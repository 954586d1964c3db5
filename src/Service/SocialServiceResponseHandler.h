#pragma once
#include "Service/ServiceResponseHandler.h"

// The replies of gifts, balances, keys, reports and bans: updategift (posted with the parsed dictionary as
// user info), updatechips (writes user_chips into the session user's member_gold first, so balance views
// follow, then posts), updatekeys and banuser (object: the parsed text), reportuser (taken and dropped).
class SocialServiceResponseHandler : public ServiceResponseHandler {
    Q_OBJECT
public:
    explicit SocialServiceResponseHandler(QObject* parent = nullptr);

    void updateGiftHandler(const QString& response);
    void updateChipsHandler(const QString& response);
    void updateKeysHandler(const QString& response);
    void reportUserHandler(const QString& response);
    void banUserHandler(const QString& response);

protected:
    void registerHandlers() override;
};
