#pragma once
#include "Http/VQHttpWrapper.h"
#include "kit/Observable.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

class QNetworkReply;

// The base of the request objects: one subclass per API method, owned and sent by a scene model
// (KXSceneModel). A request carries its path, verb and parameters, and keeps the last reply (`output`), its
// code, message, transport error and `state`, which scene models observe.
//
// Subclasses override loadRequest() (calling the base first) to set PATH, METHOD when POST, and fixed
// parameters; they are made with RequestWithBlock<T>(), which runs loadRequest() and keeps the send closure
// that setting requestNeedActive runs. Main thread only.
class KXBaseRequest : public QObject {
    Q_OBJECT
public:
    // Values of `state`.
    static inline const QString RequestDidSending = QStringLiteral("RequestDidSending");
    static inline const QString RequestDidSuccess = QStringLiteral("RequestDidSuccess");
    static inline const QString RequestDidError = QStringLiteral("RequestDidError");
    static inline const QString RequestDidFailed = QStringLiteral("RequestDidFailed");
    static inline const QString RequestDidCancle = QStringLiteral("RequestDidCancle");
    // errorString() when there is neither a transport error nor a message.
    static inline const QString kDefaultErrorString = QStringLiteral("请求发生错误");

    using SendBlock = std::function<void(KXBaseRequest*)>;

    // A new request of class T with its send closure; loadRequest() has run.
    template <class T>
    static T* RequestWithBlock(SendBlock block, QObject* parent = nullptr)
    {
        auto* request = new T(parent);
        request->loadRequest();
        request->m_sendBlock = std::move(block);
        return request;
    }

    explicit KXBaseRequest(QObject* parent = nullptr);
    ~KXBaseRequest() override;

    // Defaults: no output, empty message, empty PATH, METHOD "Get", SCHEME "http", code check on, no
    // parameters.
    virtual void loadRequest();

    // --- what a request is
    QString PATH;                // "/" + the API method, e.g. "/live_list"
    QString METHOD;              // "Get" or "Post", compared in upper case
    QString SCHEME;              // "http"
    QString HOST;                // empty: the URL comes from the server settings (see requestURL())
    QString STATICPATH;          // empty: see requestURL()
    QVariantMap params;          // the API parameters as set by the request's setters
    bool needCheckCode = true;   // the reply's code decides success
    double timeoutInterval = 0;  // seconds; 0: the HTTP client's default
    bool needPage = false;       // declared for subclasses; nothing reads it

    // --- what the last send left
    std::optional<QJsonObject> output;  // the last reply envelope, or the stored copy
    QJsonValue codeKey;                 // the reply's `code` as received (undefined before a reply)
    QString message;                    // the reply's message, or the transport error's text for the user
    VQHttpError error;                  // the transport error of the last failed send (isError false otherwise)
    QUrl url;                           // the URL of the last send
    QString sentToken;                  // the session token the last send carried (empty for none)
    bool isTimeout = false;             // the last send failed by time-out
    // Empty before the first send, then one of the Request... texts. Observers hear every set.
    kit::Observable<QString> state;

    bool succeed() const { return output.has_value() && state.get() == RequestDidSuccess; }
    bool failed() const { return state.get() == RequestDidError || state.get() == RequestDidFailed; }
    bool sending() const { return state.get() == RequestDidSending; }

    // The send trigger: setting it to true runs the send closure once; it reads false again at once.
    bool requestNeedActive() const { return false; }
    void setRequestNeedActive(bool active);
    void startRequest() { setRequestNeedActive(true); }

    // The form fields of a send: the parameters, with "lastupdate" replaced by the `time` of the reply held
    // in `output` when it has one, enciphered into the one field "params".
    QVariantMap requestParams() const;
    // The parameters before enciphering (what requestParams() encodes).
    QVariantMap plainRequestParams() const;

    // output := the stored reply under cacheKey(), or none.
    void loadCache();
    // Removes the stored reply and empties output.
    void clearCache();
    // The `value` member of output (undefined without output).
    QJsonValue getContent() const;
    // The transport error's text for the user (VQHttpError::userMessage), else the message when not empty,
    // else "请求发生错误".
    QString errorString() const;
    // "HTTP_REQUEST_" + the class name.
    virtual QString cacheKey() const;

    // Chooses the API server of all request paths: true production (settings "http.productionHost"), false
    // the test server ("http.testHost"); also sets HMTool's base address.
    static void switchServer(bool production);
    // "<host>/ClientApi" of the chosen server (production until switchServer() is first called).
    static QString hostURL();
    // True while the requests go to the production server (from launch until a switch to the test server).
    static bool isProductionServer();
    // The URL a send goes to: STATICPATH when set, else SCHEME "://" HOST PATH when HOST is set (an address
    // outside the API server; a query it carries is kept before the fields of a GET), else
    // "http://" + hostURL() + PATH.
    QUrl requestURL() const;

    // Sends the request now (what a scene model's action does): state := sending and report, then the reply
    // or failure updates the request and is reported. takeStoredCopy: output := the stored copy first, which
    // is handled as a reply 0.1 s later when there is one. cacheEnable: a reply that passes the code check is
    // stored under cacheKey(). report runs after every state change.
    QNetworkReply* send(bool takeStoredCopy, bool cacheEnable, std::function<void(KXBaseRequest*)> report);

    // The code check: `code` present and its integer value 200.
    static bool codePasses(const QJsonValue& code);

private:
    void applyReply(const QJsonObject& reply, bool cacheEnable, const std::function<void(KXBaseRequest*)>& report);
    void applyFailure(const VQHttpError& failure, const std::function<void(KXBaseRequest*)>& report);

    SendBlock m_sendBlock;
};
