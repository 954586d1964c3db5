#pragma once
#include "Http/KXBaseRequest.h"
#include "Http/KXSceneModel.h"

#include <QPointer>

// A scene model around requests whose failures are only logged: each request is sent cache-first (these
// requests store nothing, so every send simply empties the request's output before the reply), and a
// failed request writes the model's failure text to the error log. Callers that need the outcome watch the
// request's state themselves.
class LoggedRequestSceneModel : public KXSceneModel {
    Q_OBJECT
public:
    using KXSceneModel::KXSceneModel;

protected:
    // A request of class T sent through this model; an empty failure text logs nothing.
    template <class T>
    T* makeRequest(const QString& failureText)
    {
        QPointer<LoggedRequestSceneModel> self(this);
        T* request = KXBaseRequest::RequestWithBlock<T>(
            [self](KXBaseRequest* sent) {
                if (self)
                    self->SEND_CACHE_ACTION(sent);
            },
            this);
        logFailures(request, failureText);
        return request;
    }

private:
    void logFailures(KXBaseRequest* request, const QString& failureText);
};
