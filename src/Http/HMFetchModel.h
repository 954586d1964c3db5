#pragma once
#include "Http/RunTimeClass.h"

#include <QJsonValue>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// Base of the self-fetching models: a model names its API method and parameters (requestParams, with the
// method's name under "method"), sends itself and fills itself from the reply's `value` (RunTimeClass: a
// list fills the model's list of records, a dictionary rewrites every mapped field).
//
// RequestCompletionHandler reports each send once, on the main thread:
//   no network          warning banner "世界上最遥远的距离就是没有网络!", (false, no error) before it returns
//   transport failure   logged, (false, the transport error): no answer, a status outside 200-299, or a
//                       body that is not JSON of a JSON type (application/json, text/json, text/javascript,
//                       text/plain)
//   code 200            the value is injected and kept in `result`; (true) with a value, (false) and then the
//                       information HUD "暂无信息" without one (missing or null). The value of "feed_list" is
//                       injected as {"feedList": value} (`result` keeps it as it came).
//   code 401            HUD dismissed, the re-login alert (one more each time), (false, HMBizErrorDomain 10001)
//   other codes         HUD dismissed, the message as an error banner, (false, HMBizErrorDomain 10001)
// GET for the fifteen GET methods of the API client, POST otherwise; User-Agent customUserAgent(); 5-second
// time-out. A model owns its requests: released before an answer, it aborts them and nothing is called.
// Main thread only.
class HMFetchModel : public RunTimeClass {
    Q_OBJECT
    Q_CLASSINFO("mapping:base", "true")
public:
    struct Error {
        bool isError = false;
        QString domain;
        int code = 0;
        QString description;
    };
    using Completion = std::function<void(bool success, const Error& error)>;

    static inline const QString kBizErrorDomain = QStringLiteral("HMBizErrorDomain");
    static constexpr int kBizErrorCode = 10001;
    static inline const QString kNoInfoText = QStringLiteral("暂无信息");
    static constexpr int kTimeOutMs = 5000;
    static inline const QString kFeedListMethod = QStringLiteral("feed_list");
    static inline const QString kFeedListKey = QStringLiteral("feedList");

    Q_INVOKABLE explicit HMFetchModel(QObject* parent = nullptr);

    // The API parameters, built afresh at each read; the base has none.
    virtual QVariantMap requestParams() const { return {}; }
    void RequestCompletionHandler(Completion completion);

    static QString customUserAgent() { return QStringLiteral("1"); }
    static const QStringList& methodStrArray();
    // The session token, or the empty text without a session.
    static QString get_user_token();

    QString message;
    int result_code = 0;
    QJsonValue result;

protected:
    // Maps the reply's value into the model (RunTimeClass); a model with its own reply shape overrides it.
    virtual void takeValue(const QJsonValue& value) { injectJSONData(value); }

private:
    // sentToken: the session token the request carried (empty for none).
    void handleReply(const QString& method, const QJsonValue& reply, const Completion& completion,
                     const QString& sentToken);
};
