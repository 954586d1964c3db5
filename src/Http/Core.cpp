/*
 * Implements the API client. Each operation builds a parameter map; build_up_with_params moves its
 * "method" entry into m_methodUrl, remembers its user_token in m_sentToken, and enciphers the
 * rest. processs_request_with_params_v2 then takes that state and m_notSent, picks GET or POST by
 * method name, and sends through the shared VQHttpWrapper. The reply closure captures what it
 * needs by value and reaches the client through a QPointer; handleReply then sorts the envelope's
 * code into the success, session-invalid and error paths. Building must come right before sending,
 * because the two steps share member state.
 */
#include "Http/Core.h"

#include "Http/HTTPEnvelope.h"
#include "Http/HTTPResponseManager.h"
#include "Http/KXEncode.h"
#include "Login/Model/LoginModel.h"
#include "Utils/HMTool.h"
#include "Utils/KXLogger.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"

#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <utility>

namespace CoreDetail {

// The methods sent with GET; every other method goes by POST.
const QStringList kGetMethods = {
    QStringLiteral("sms_code"),     QStringLiteral("live_list"),      QStringLiteral("user_info"),
    QStringLiteral("follow_list"),  QStringLiteral("leaderboard"),    QStringLiteral("config_list"),
    QStringLiteral("notice_list"),  QStringLiteral("notice_read"),    QStringLiteral("gift_log"),
    QStringLiteral("apply_cash_log"), QStringLiteral("get_yesterday_income"), QStringLiteral("qiniu_token"),
    QStringLiteral("rongyun_token"), QStringLiteral("pay_log"),        QStringLiteral("live_time_list"),
};

const QString kServicePhoneNumber = QStringLiteral("4000000000");

// A 200 reply's value that counts as none: missing, null, or a text that HMTool counts as empty.
bool isEmptyValue(const QJsonValue& value)
{
    if (value.isUndefined() || value.isNull())
        return true;
    return value.isString() && HMTool::isEmpty(value.toString());
}

} // namespace CoreDetail

Core* Core::current()
{
    // The instance is created on first use and never deleted, so it lives for the whole process.
    static Core* const instance = new Core();
    return instance;
}

Core::Core() : m_http(VQHttpWrapper::current()), m_methodStrArray(CoreDetail::kGetMethods)
{
    // Debug mode is switched on for the single instance at construction.
    m_http->setDebug_mode(true);
}

qint64 Core::codeValue(const QJsonValue& code)
{
    // Reuses HTTPEnvelope's code parsing, so callers and handleReply read codes the same way.
    HTTPEnvelope envelope;
    envelope.code = code;
    return envelope.codeValue();
}

bool Core::isAbsent(const QVariant& value)
{
    // Invalid, nullptr-typed and null-QString values are absent; "" and 0 are present values.
    if (!value.isValid() || value.metaType().id() == QMetaType::Nullptr)
        return true;
    return value.metaType().id() == QMetaType::QString && value.toString().isNull();
}

QVariant Core::sessionToken()
{
    const LoginModel* session = SessionProvider::session();
    return session ? QVariant(session->token) : QVariant();
}

Core::Params& Core::Params::add(const QString& key, const QVariant& value)
{
    // E.g. add("city", QVariant()) leaves no city key, while add("city", "") sends an empty city.
    if (!isAbsent(value))
        m_map.insert(key, value);
    return *this;
}

Core::Params& Core::Params::orNull(const QString& key, const QVariant& value)
{
    // With no session, orNull("user_token", sessionToken()) still sends the key, with a null
    // value.
    m_map.insert(key, isAbsent(value) ? QVariant::fromValue(nullptr) : value);
    return *this;
}

Core::Params& Core::Params::orEmpty(const QString& key, const QVariant& value)
{
    m_map.insert(key, isAbsent(value) ? QVariant(QStringLiteral("")) : value);
    return *this;
}

QVariantMap Core::build_up_with_params(const QVariantMap& params)
{
    // Works on a copy so the caller's map keeps its method; take() keeps the method out of the
    // enciphered fields.
    QVariantMap copy = params;
    m_methodUrl = copy.take(QStringLiteral("method")).toString();
    // This is empty when the call carried no token; handleReply hands it to the ended-session
    // check.
    m_sentToken = copy.value(QStringLiteral("user_token")).toString();
    return KXEncode::encodeParams(copy);
}

QNetworkReply* Core::processs_request_with_params_v2(const QVariantMap& fields, const FileList& file_list, bool,
                                                    BlockResult blockResult, BlockRetry, BlockExpired,
                                                    Progress progress)
{
    // Both are taken and cleared before any early return, so a later call never inherits this
    // call's closure or token.
    std::function<void()> notSent = std::exchange(m_notSent, {});
    const QString sentToken = std::exchange(m_sentToken, {});
    // When offline, notSent runs here and m_notSent is already empty, so sendTracked does not run
    // it a second time.
    if (!HMTool::isHasNetWork()) {
        Tools::showMessageWithTitle(kNoNetworkMessage, QString(), Tools::Warning);
        if (notSent)
            notSent();
        return nullptr;
    }
    // The base address is re-read for each call, so a server switch takes effect on the next
    // request.
    m_http->setBase_url(HMTool::getServerURL());
    // E.g. "pay_log" is in the GET list and goes by GET; "do_charge" is not, so it goes by POST.
    const bool get = isGetMethod(m_methodUrl);
    QPointer<Core> self(this);
    // These are captured by value because the next call overwrites m_methodUrl, and the other
    // members have already been cleared.
    auto response = [self, get, method = m_methodUrl, blockResult, notSent, sentToken](
                        bool ok, const QVariant& reply, const VQHttpError& error, QNetworkReply*) {
        // The user reads a Chinese text; the client's own words go to the log.
        if (!ok)
            KXLogger::warn(QStringLiteral("HTTP | request failed | method: %1 | error: %2").arg(method, error.description));
        // A reply that arrives after the client is destroyed is only logged.
        if (self)
            self->handleReply(get, ok, reply, blockResult, notSent, sentToken);
    };
    // GET ignores file_list; files travel only with POST.
    if (get)
        return m_http->get(m_methodUrl, fields, response);
    if (!file_list.isEmpty())
        return m_http->post(m_methodUrl, fields, file_list, response, progress);
    return m_http->post(m_methodUrl, fields, response);
}

void Core::handleReply(bool get, bool ok, const QVariant& reply, const BlockResult& blockResult,
                       const std::function<void()>& notSent, const QString& sentToken)
{
    // On a transport failure there is no code or value, only the failure text.
    if (!ok) {
        if (blockResult)
            blockResult(QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonValue::Undefined), kTransportFailedMessage);
        return;
    }
    // GET and uploads hand over decoded JSON; a plain POST hands over the body.
    const HTTPEnvelope envelope = reply.metaType().id() == QMetaType::QByteArray
        ? HTTPEnvelope::parse(reply.toByteArray())
        : HTTPEnvelope::fromJson(reply.value<QJsonValue>());
    // Undefined when the reply had no code, so callers can tell a missing code from 0.
    const QJsonValue code = envelope.hasCode() ? envelope.code : QJsonValue(QJsonValue::Undefined);
    // codeValue reads numbers and numeric texts alike, so 200 and "200" both take the success
    // branch.
    switch (envelope.codeValue()) {
    case HTTPEnvelope::kSuccess:
        // Missing, null and HMTool-empty values all arrive as undefined, so callers test a single
        // form of "no data".
        if (blockResult)
            blockResult(code, CoreDetail::isEmptyValue(envelope.value) ? QJsonValue(QJsonValue::Undefined) : envelope.value,
                        QString());
        return;
    case HTTPEnvelope::kSessionInvalid:
        // blockResult is not called on this path, so notSent is the caller's only signal that the
        // request ended.
        if (!HTTPResponseManager::isForEndedSession(sentToken))
            showReloginAlert();
        if (notSent)
            notSent();
        return;
    default: {
        const QString message = envelope.hasMessage ? envelope.message : QString();
        if (blockResult)
            blockResult(code, QJsonValue(QJsonValue::Undefined), message);
        // Only GET replies raise the error banner; POST callers get the message through
        // blockResult alone.
        if (get)
            Tools::showMessageWithTitle(message, QStringLiteral(""), Tools::Error);
        return;
    }
    }
}

void Core::showReloginAlert()
{
    HTTPResponseManager::showReloginAlert(kReloginMessage);
}

QNetworkReply* Core::sendTracked(const std::function<QNetworkReply*()>& call, std::function<void()> notSent)
{
    // The closure is parked in a member because the operation inside call() reaches
    // processs_request_with_params_v2, which takes it from there.
    m_notSent = std::move(notSent);
    // An empty call yields nullptr, so notSent then runs below.
    QNetworkReply* reply = call ? call() : nullptr;
    // An operation that stopped before sending (no session) leaves its closure here.
    if (std::function<void()> left = std::exchange(m_notSent, {}); left && !reply)
        left();
    return reply;
}

QNetworkReply* Core::call(const QVariantMap& params, bool is_alert, BlockResult blockResult, BlockRetry blockRetry,
                          const FileList& files, Progress progress)
{
    // Building and sending back to back keeps m_methodUrl and m_sentToken from changing between
    // the two steps.
    const QVariantMap fields = build_up_with_params(params);
    return processs_request_with_params_v2(fields, files, is_alert, std::move(blockResult), std::move(blockRetry), {},
                                           std::move(progress));
}

// ---- version, service number and contacts -----------------------------------------------------------------

QString Core::app_version() const
{
    return Tools::getVersion();
}

double Core::getCurrentVersion() const
{
    return versionNumber(app_version());
}

double Core::versionNumber(const QString& version)
{
    // The pattern takes an optional sign, then digits with an optional fraction, or a bare
    // fraction; e.g. ".5beta" gives 0.5, and "v2" matches nothing and gives 0.0.
    static const QRegularExpression leading(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch match = leading.match(version);
    // trimmed() drops the leading whitespace that the pattern lets through.
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

QString Core::get_call_me_phone_number() const
{
    return CoreDetail::kServicePhoneNumber;
}

void Core::save_call_me_to_local_contact_list()
{
    // Access to the contacts is never granted: there is no address book on this platform.
}

bool Core::save_call_me_to_local_contact_list_process(const QList<QStringList>& persons)
{
    const QString number = get_call_me_phone_number();
    // A match needs the exact text; a number written with spaces or dashes does not count.
    for (const QStringList& phones : persons)
        if (phones.contains(number))
            return false;
    // An empty list also reaches this point and returns true.
    add_call_me_with_address_book();
    return true;
}
