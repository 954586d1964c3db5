#pragma once
#include "Http/KXBaseRequest.h"

#include <QObject>
#include <QPointer>
#include <QString>

class KXBaseRequest;

// The base of the scene models: a scene model owns its request objects, sends them through its action
// (SEND_NO_CACHE_ACTION / SEND_CACHE_ACTION), hears every state change of a request it sent
// (handleActionMsg) and turns successful replies into observable data for screens.
//
// Make one with SceneModel<T>(), which runs loadSceneModel(); subclasses override loadSceneModel() (calling
// the base first) to make their requests and subscriptions. Main thread only.
//
// A request that fails is logged and announced: "HTTPRequestFailedMessage" for a transport failure or a
// body that is not a JSON object, "HTTPRequestErrorMessage" for a reply whose code is not 200 (201 "not
// modified" included); the notification's object is the request.
class KXSceneModel : public QObject {
    Q_OBJECT
public:
    static inline const QString HTTPRequestFailedMessage = QStringLiteral("HTTPRequestFailedMessage");
    static inline const QString HTTPRequestErrorMessage = QStringLiteral("HTTPRequestErrorMessage");

    template <class T>
    static T* SceneModel(QObject* parent = nullptr)
    {
        auto* model = new T(parent);
        model->loadSceneModel();
        return model;
    }

    // One scene model for the whole family, made from class T by the first caller (developer screens).
    template <class T>
    static KXSceneModel* sharedInstance()
    {
        static KXSceneModel* const instance = sharedInstanceSlot(SceneModel<T>());
        return instance;
    }

    explicit KXSceneModel(QObject* parent = nullptr);
    ~KXSceneModel() override;

    // Makes the re-login handler (HTTPResponseManager) when it does not exist yet.
    virtual void loadSceneModel();

    // The action: sends the request; the _CACHE_ variant first puts the stored copy into its output and
    // hands that copy over as a reply 0.1 s later.
    void SEND_NO_CACHE_ACTION(KXBaseRequest* request);
    void SEND_CACHE_ACTION(KXBaseRequest* request);
    // From now on every reply with code 200 of a request sent here is stored under the request's key.
    void useCache() { m_cacheEnable = true; }
    bool cacheEnable() const { return m_cacheEnable; }

    // A new request of class T, owned here, that this scene model sends fresh each time it is activated.
    template <class T>
    T* noCacheRequest()
    {
        QPointer<KXSceneModel> self(this);
        return KXBaseRequest::RequestWithBlock<T>(
            [self](KXBaseRequest* request) {
                if (self)
                    self->SEND_NO_CACHE_ACTION(request);
            },
            this);
    }

    // The state report of a request sent here: logs and posts the failure notifications.
    virtual void handleActionMsg(KXBaseRequest* request);
    virtual void handleProgressMsg(KXBaseRequest*) {}

    // The last reply was "not modified": its code is the JSON number 201 (the text "201" does not count).
    static bool requestNotModified(const KXBaseRequest* request);

private:
    static KXSceneModel* sharedInstanceSlot(KXSceneModel* candidate);
    void send(KXBaseRequest* request, bool takeStoredCopy);

    bool m_cacheEnable = false;
};
