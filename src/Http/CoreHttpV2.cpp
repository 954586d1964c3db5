// The operations of the API client, one per API call.
#include "Http/Core.h"

#include "Http/VQJson.h"
#include "media/AudioProbe.h"
#include "Utils/HMTool.h"

#include <QBuffer>
#include <QFile>

namespace CoreHttpV2Detail {

// Reads the length from the file by default; an unreadable file counts as 0 seconds.
std::function<double(const QString&)>& audioDurationReader()
{
    // A function-local static, built once on first use, so every caller of audioDurationReader
    // shares this one object. Returning it by reference is what lets setAudioDurationReader swap
    // it for all later upload_record calls.
    static std::function<double(const QString&)> reader = [](const QString& path) {
        // durationSeconds yields an optional-like value, and value_or turns its empty case into
        // 0.0, so the default reader never returns anything but a number.
        return media::AudioProbe::durationSeconds(path).value_or(0.0);
    };
    return reader;
}

} // namespace CoreHttpV2Detail

// Encodes the image as JPEG at quality 50, on Qt's 0 to 100 scale, so it trades detail for size.
// Both upload calls at the end of this file attach their image this way.
QByteArray Core::jpegData(const QImage& image)
{
    // The buffer writes straight into this array, so the encoded bytes are in it as soon as save
    // returns.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // save needs an open, writable device; a QBuffer opened write-only over an empty QByteArray
    // starts writing at offset 0.
    buffer.open(QIODevice::WriteOnly);
    // If the image is null or encoding fails, save writes nothing and an empty array comes back.
    // The callers still attach that empty array as the image part.
    image.save(&buffer, "JPG", 50);
    return bytes;
}

// Replaces the reader shared by every later upload_record call. An empty function is accepted,
// because upload_record tests the reader before calling it and then sends 0.0 as the voice length.
void Core::setAudioDurationReader(std::function<double(const QString&)> reader)
{
    CoreHttpV2Detail::audioDurationReader() = std::move(reader);
}

// ---- session, account and profile ---------------------------------------------------------------------------

QNetworkReply* Core::get_user_info_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // The token itself is never logged.
    qInfo("%s", isAbsent(sessionToken()) ? "Core | user_info | no session" : "Core | user_info | with session");
    // The token is sent with add even when the log line above reports no session, so the request
    // goes out either way. Compare get_list_with_is_alert, which stops early in that case.
    return call(Params(QStringLiteral("user_info")).add(QStringLiteral("user_token"), sessionToken()).map(), is_alert,
                std::move(blockResult), std::move(blockRetry));
}

// Looks up another user by id, not the session user, so no token is sent. An empty retry callback
// and false for the alert flag are passed, whatever the caller wants.
QNetworkReply* Core::user_basic_info_with_user_id(const QVariant& user_id, BlockResult blockResult)
{
    // Uses the user_info2 action rather than user_info, with user_id as its only field.
    return call(Params(QStringLiteral("user_info2")).add(QStringLiteral("user_id"), user_id).map(), false,
                std::move(blockResult), {});
}

QNetworkReply* Core::user_logout_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // Sends only the session token; this call does not clear or change the token, since
    // sessionToken is only read here.
    return call(Params(QStringLiteral("user_logout")).add(QStringLiteral("user_token"), sessionToken()).map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::update_profile_with_user_info(const QVariant& nickname, const QVariant& gender,
                                                   const QVariant& image, const QVariant& birth, const QVariant& sign,
                                                   const QVariant& city, bool is_alert, BlockResult blockResult,
                                                   BlockRetry blockRetry)
{
    // A gender that HMTool::isEmpty counts as empty is swapped for an empty string before sending.
    // Any other value, including 0, goes through unchanged; the other profile fields are sent as
    // given.
    const QVariant sentGender = HMTool::isEmpty(gender) ? QVariant(QStringLiteral("")) : gender;
    // Only the token goes through orNull; the six profile fields use add. Field order in the
    // builder follows the parameter order, except gender, which uses the adjusted sentGender.
    return call(Params(QStringLiteral("update_profile"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("nickname"), nickname)
                    .add(QStringLiteral("gender"), sentGender)
                    .add(QStringLiteral("image"), image)
                    .add(QStringLiteral("birth"), birth)
                    .add(QStringLiteral("sign"), sign)
                    .add(QStringLiteral("city"), city)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

// Updates contact fields that are kept apart from the public profile.
QNetworkReply* Core::update_private_profiles(const QVariant& qq, const QVariant& wechat, const QVariant& zipai_video,
                                             bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // All three contact fields use orEmpty, unlike the profile call above, which uses add.
    // Changing that changes how absent values reach the server for this action only.
    return call(Params(QStringLiteral("update_private_profiles"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .orEmpty(QStringLiteral("qq"), qq)
                    .orEmpty(QStringLiteral("wechat"), wechat)
                    .orEmpty(QStringLiteral("zipai_video"), zipai_video)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

// The old and new passwords are passed through untouched: no hashing or length check happens here,
// so any such rule must live in the caller or the server.
QNetworkReply* Core::update_user_password_with_old_password(const QVariant& old_password, const QVariant& new_password,
                                                            bool is_alert, BlockResult blockResult,
                                                            BlockRetry blockRetry)
{
    // Needs a session: the token is sent with add next to both passwords under the modify_password
    // action.
    return call(Params(QStringLiteral("modify_password"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("old_password"), old_password)
                    .add(QStringLiteral("new_password"), new_password)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

// Password recovery by phone number. No session token is sent, so it can run while logged out; the
// SMS code must come from an earlier sms_code request.
QNetworkReply* Core::find_password_with_mobilephone(const QVariant& mobilephone, const QVariant& new_password,
                                                    const QVariant& sms_code, bool is_alert, BlockResult blockResult,
                                                    BlockRetry blockRetry)
{
    // Sends new_password and sms_code together in one request, so a wrong code means the whole
    // call has to be repeated.
    return call(Params(QStringLiteral("forget_password"))
                    .add(QStringLiteral("mobilephone"), mobilephone)
                    .add(QStringLiteral("new_password"), new_password)
                    .add(QStringLiteral("sms_code"), sms_code)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

// Registration check that runs without a session token; step says which stage of the sign-up is
// being checked.
QNetworkReply* Core::check_register_with_type(const QVariant& step, const QVariant& areacode,
                                              const QVariant& mobilephone, const QVariant& nickname, bool is_alert,
                                              BlockResult blockResult, BlockRetry blockRetry)
{
    // Only step uses add. areacode, mobilephone and nickname go through orNull, the same helper
    // other calls use for the token, so callers may leave the fields a step does not need unset.
    return call(Params(QStringLiteral("check_register"))
                    .add(QStringLiteral("step"), step)
                    .orNull(QStringLiteral("areacode"), areacode)
                    .orNull(QStringLiteral("mobilephone"), mobilephone)
                    .orNull(QStringLiteral("nickname"), nickname)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

// Login through an outside provider: type picks the provider, and the caller's json value goes out
// under the data key, not under a key named json.
QNetworkReply* Core::third_login_with_type(const QVariant& type, const QVariant& json, bool is_alert,
                                           BlockResult blockResult, BlockRetry blockRetry)
{
    // No session token is included, since this call is what produces a session.
    return call(Params(QStringLiteral("third_login"))
                    .add(QStringLiteral("type"), type)
                    .add(QStringLiteral("data"), json)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::apply_certification_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // Sends only the token; nothing about the request being certified is passed here.
    return call(Params(QStringLiteral("apply_certification")).add(QStringLiteral("user_token"), sessionToken()).map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::get_user_setting_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // The only call in this file that passes the token through orEmpty. Its neighbours use add or
    // orNull, so a missing session may be encoded differently here.
    return call(Params(QStringLiteral("user_setting")).orEmpty(QStringLiteral("user_token"), sessionToken()).map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

// on and member_stranger_status are qint64 and go out as numbers, while begin_time and end_time
// are passed as the caller built them. That is why the switch arguments have fixed types and the
// times do not.
QNetworkReply* Core::update_user_setting_answer_time_with_on(qint64 on, const QVariant& begin_time,
                                                             const QVariant& end_time, qint64 member_stranger_status,
                                                             bool is_alert, BlockResult blockResult,
                                                             BlockRetry blockRetry)
{
    // The parameter member_stranger_status is sent as answer_stranger_status and on as
    // answer_time_switch, so the server names differ from the C++ ones.
    return call(Params(QStringLiteral("update_answer_time"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("answer_time_switch"), on)
                    .add(QStringLiteral("answer_time_begin_time"), begin_time)
                    .add(QStringLiteral("answer_time_end_time"), end_time)
                    .add(QStringLiteral("answer_stranger_status"), member_stranger_status)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::update_user_setting_vibrate_with_on(qint64 on, bool is_alert, BlockResult blockResult,
                                                         BlockRetry blockRetry)
{
    // on goes out as the qint64 given, with no check that it is 0 or 1.
    return call(Params(QStringLiteral("update_vibrate"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("vibrate_switch"), on)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::update_user_setting_sound_with_on(qint64 on, bool is_alert, BlockResult blockResult,
                                                       BlockRetry blockRetry)
{
    // Same shape as the vibrate call, with action update_sound and field sound_switch.
    return call(Params(QStringLiteral("update_sound"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("sound_switch"), on)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::app_handler()
{
    // Takes no callbacks and no alert flag: empty result and retry callbacks and false are passed.
    // The returned reply is the caller's only handle on the request.
    return call(Params(QStringLiteral("app_handler")).orNull(QStringLiteral("user_token"), sessionToken()).map(), false,
                {}, {});
}

QNetworkReply* Core::get_list_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // The token is read once into a local, so the check and the request below use the same value.
    const QVariant token = sessionToken();
    // The token itself is never logged.
    const bool hasSession = !isAbsent(token) && !token.toString().isEmpty();
    qInfo("%s", hasSession ? "Core | get_list | with session" : "Core | get_list | no session");
    // Returns nullptr without calling blockResult or blockRetry, so callers must check the
    // returned pointer and cannot wait on the callback when logged out.
    if (!hasSession)
        return nullptr;
    // Reached only with a non-empty token, so add can be used here safely.
    return call(Params(QStringLiteral("get_list")).add(QStringLiteral("user_token"), token).map(), is_alert,
                std::move(blockResult), std::move(blockRetry));
}

// ---- phone number and SMS code ------------------------------------------------------------------------------

QNetworkReply* Core::mobilephone_code_with_type(const QVariant& type, const QVariantMap& mobilephone, bool is_alert,
                                                BlockResult blockResult, BlockRetry blockRetry)
{
    // The phone number is taken from the map under the key mobilephone. If the key is missing,
    // QVariantMap::value gives a default QVariant, and the request is still sent with it.
    return call(Params(QStringLiteral("sms_code"))
                    .add(QStringLiteral("type"), type)
                    .add(QStringLiteral("mobilephone"), mobilephone.value(QStringLiteral("mobilephone")))
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::loginSMSWithPhone(const QVariant& phone, bool is_alert, BlockResult blockResult,
                                       BlockRetry blockRetry)
{
    // Shares the sms_code action with mobilephone_code_with_type, but fixes type to login and
    // takes the number directly instead of from a map.
    return call(Params(QStringLiteral("sms_code"))
                    .add(QStringLiteral("type"), QStringLiteral("login"))
                    .add(QStringLiteral("mobilephone"), phone)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::bind_mobilephone_with_mobilephone(const QVariant& mobilephone, const QVariant& sms_code,
                                                       bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // Binding needs both the session token and a code sent earlier to that number through
    // sms_code.
    return call(Params(QStringLiteral("bind_mobilephone"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("mobilephone"), mobilephone)
                    .add(QStringLiteral("sms_code"), sms_code)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::change_mobilephone_with_mobilephone(const QVariant& mobilephone, const QVariant& type,
                                                         const QVariant& sms_code, bool is_alert,
                                                         BlockResult blockResult, BlockRetry blockRetry)
{
    // Like binding, but with an extra type field sent alongside the number and code. The code
    // should be requested for the same number before this call.
    return call(Params(QStringLiteral("change_mobilephone"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("type"), type)
                    .add(QStringLiteral("mobilephone"), mobilephone)
                    .add(QStringLiteral("sms_code"), sms_code)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::solu_mobile_with_mobilephone(const QVariant& mobilephone, const QVariant& sms_code, bool is_alert,
                                                  BlockResult blockResult, BlockRetry blockRetry)
{
    // Same fields as bind_mobilephone (token, number, code) under the solu_mobile action.
    return call(Params(QStringLiteral("solu_mobile"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("mobilephone"), mobilephone)
                    .add(QStringLiteral("sms_code"), sms_code)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

// ---- wallet and payment -------------------------------------------------------------------------------------

QNetworkReply* Core::do_charge_with_type(const QVariant& pay_type, const QVariant& item_id, bool is_alert,
                                         BlockResult blockResult, BlockRetry blockRetry)
{
    // The parameter order is pay_type then item_id, but item_id is added first. The order of the
    // map keys does not depend on the argument order.
    return call(Params(QStringLiteral("do_charge"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("item_id"), item_id)
                    .add(QStringLiteral("pay_type"), pay_type)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

// is_sandbox is a qint32 flag sent as a number next to the receipt. A wrong value for the build
// type is not caught here.
QNetworkReply* Core::applepay_check_with_receipt(const QVariant& receipt, qint32 is_sandbox, bool is_alert,
                                                 BlockResult blockResult, BlockRetry blockRetry)
{
    // The receipt is passed through untouched. Whatever encoding the store gave it is what reaches
    // the server.
    return call(Params(QStringLiteral("applepay_check"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("receipt"), receipt)
                    .add(QStringLiteral("is_sandbox"), is_sandbox)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::order_status_with_order_id(const QVariant& order_id, bool is_alert, BlockResult blockResult,
                                                BlockRetry blockRetry)
{
    // Polls one order by id. The token uses add, while do_charge uses orNull.
    return call(Params(QStringLiteral("order_status"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("order_id"), order_id)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::appstore_check_with_blockResult(BlockResult blockResult)
{
    // Sends no fields at all beyond the action, not even a token, with alerts off and no retry.
    // Only the result callback is passed on.
    return call(Params(QStringLiteral("appstore_check")).map(), false, std::move(blockResult), {});
}

QNetworkReply* Core::buy_gold_for_user(const QVariant& gold_id, bool is_alert, BlockResult blockResult,
                                       BlockRetry blockRetry)
{
    // Both the token and gold_id go through orNull, unlike most id fields in this file, which use
    // add.
    return call(Params(QStringLiteral("buy_gold"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .orNull(QStringLiteral("gold_id"), gold_id)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::apply_cash_money(const QVariant& money, bool is_alert, BlockResult blockResult,
                                      BlockRetry blockRetry)
{
    // money goes out as the caller gives it; no range or format check happens here.
    return call(Params(QStringLiteral("apply_cash"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("money"), money)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::bind_alipay_user_info(const QVariant& alipay_name, const QVariant& alipay_user, bool is_alert,
                                           BlockResult blockResult, BlockRetry blockRetry)
{
    // Binds the payout account in two fields, name and user. Both are sent with add next to the
    // token.
    return call(Params(QStringLiteral("bind_alipay"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("alipay_name"), alipay_name)
                    .add(QStringLiteral("alipay_user"), alipay_user)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::get_yesterday_income_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // The token is the only field; the day the server counts as yesterday is not sent.
    return call(Params(QStringLiteral("get_yesterday_income")).add(QStringLiteral("user_token"), sessionToken()).map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::account_details_with_type(const QVariant& type, bool is_alert, BlockResult blockResult,
                                               BlockRetry blockRetry)
{
    // An absent type becomes the string "0", so account_details_with_type(QVariant()) asks for the
    // same list as passing "0". A type that is present but empty is sent as is.
    return call(Params(QStringLiteral("account_details"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("type"), isAbsent(type) ? QVariant(QStringLiteral("0")) : type)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::task_gift_with_blockResult(BlockResult blockResult)
{
    // Only a result callback is taken. Alerts are off and an empty retry is passed, like the other
    // blockResult-only calls.
    return call(Params(QStringLiteral("task_gift")).orNull(QStringLiteral("user_token"), sessionToken()).map(), false,
                std::move(blockResult), {});
}

// ---- follows, lists and users -------------------------------------------------------------------------------

QNetworkReply* Core::follow_user(const QVariant& user_id, const QVariant& type, bool is_alert, BlockResult blockResult,
                                 BlockRetry blockRetry)
{
    // One of three calls that post to the follow action. This one sends type before user_id, and
    // user_id goes through orNull, so an unset id is handled like an unset token.
    return call(Params(QStringLiteral("follow"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("type"), type)
                    .orNull(QStringLiteral("user_id"), user_id)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::follow(const QVariant& user_id, const QVariant& type, bool is_alert, BlockResult blockResult,
                            BlockRetry blockRetry)
{
    // Same follow action as follow_user, but user_id is sent with add; choose between them by how
    // an unset id should be sent.
    return call(Params(QStringLiteral("follow"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("user_id"), user_id)
                    .add(QStringLiteral("type"), type)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::guanZhu(qint64 type, const QVariant& userID, BlockResult blockResult, BlockRetry blockRetry)
{
    // type arrives as qint64 and is converted to a decimal string, so 1 goes out as "1". The alert
    // flag is hard-wired to true, so callers cannot silence it.
    return call(Params(QStringLiteral("follow"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("user_id"), userID)
                    .add(QStringLiteral("type"), QString::number(type))
                    .map(),
                true, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::follow_list_user(const QVariant& type, const QVariant& page, const QVariant& count,
                                      const QVariant& user_id, bool is_alert, BlockResult blockResult,
                                      BlockRetry blockRetry)
{
    // Lists follows for user_id, or for an unset id through orNull. page and count are sent as
    // given, with no defaults filled in here.
    return call(Params(QStringLiteral("follow_list"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("type"), type)
                    .orNull(QStringLiteral("user_id"), user_id)
                    .add(QStringLiteral("page"), page)
                    .add(QStringLiteral("count"), count)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::getLiveListWithPage(qint64 page, qint64 count, BlockResult blockResult, BlockRetry blockRetry)
{
    // page and count are qint64 and go out as numbers. Alerts are forced on, as in the other
    // camel-case calls.
    return call(Params(QStringLiteral("live_list"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("page"), page)
                    .add(QStringLiteral("count"), count)
                    .map(),
                true, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::search_friends_with_key(const QVariant& key, const QVariant& age, const QVariant& city,
                                             const QVariant& gender, const QVariant& video, const QVariant& page,
                                             const QVariant& count, bool is_alert, BlockResult blockResult,
                                             BlockRetry blockRetry)
{
    // This overload sends single filters (age, city, gender, video). The other overload below
    // sends an age range instead, and both use the search_list action.
    return call(Params(QStringLiteral("search_list"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("key"), key)
                    .add(QStringLiteral("age"), age)
                    .add(QStringLiteral("city"), city)
                    .add(QStringLiteral("gender"), gender)
                    .add(QStringLiteral("video"), video)
                    .add(QStringLiteral("page"), page)
                    .add(QStringLiteral("count"), count)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::search_friends_with_key(const QVariant& key, const QVariant& age_start, const QVariant& age_end,
                                             const QVariant& page, const QVariant& count, bool is_alert,
                                             BlockResult blockResult, BlockRetry blockRetry)
{
    // Takes age_start and age_end in place of age, and sends no city, gender or video fields, so
    // those filters cannot be combined with a range through this overload.
    return call(Params(QStringLiteral("search_list"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("key"), key)
                    .add(QStringLiteral("age_start"), age_start)
                    .add(QStringLiteral("age_end"), age_end)
                    .add(QStringLiteral("page"), page)
                    .add(QStringLiteral("count"), count)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::get_friend_info_with_user_id(const QVariant& user_id, bool is_alert, BlockResult blockResult,
                                                  BlockRetry blockRetry)
{
    // Fetches a friend's details by user_id; the token is optional in the same way as in the other
    // orNull calls.
    return call(Params(QStringLiteral("friend_info"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("user_id"), user_id)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::commit_reMarksName_with_content(const QVariant& content, const QVariant& friendId, bool is_alert,
                                                     BlockResult blockResult, BlockRetry blockRetry)
{
    // Sets the caller's remark name for another user. The parameter friendId is sent under the key
    // user_id.
    return call(Params(QStringLiteral("modify_remarks"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("content"), content)
                    .add(QStringLiteral("user_id"), friendId)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::popularity_go_with_user_id(const QVariant& user_id, bool is_alert, BlockResult blockResult,
                                                BlockRetry blockRetry)
{
    // Sends a popularity action aimed at user_id. Repeats are not blocked here, so each call sends
    // its own request.
    return call(Params(QStringLiteral("popularity"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("user_id"), user_id)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::get_black_list_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // Token-only request for the session user's block list.
    return call(Params(QStringLiteral("black_list")).add(QStringLiteral("user_token"), sessionToken()).map(), is_alert,
                std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::add_blacklist_with_user_id(const QVariant& user_id, bool is_alert, BlockResult blockResult,
                                                BlockRetry blockRetry)
{
    // Blocks user_id, and out_blacklist below reverses it. Both send the same two fields.
    return call(Params(QStringLiteral("add_blacklist"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("user_id"), user_id)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::out_blacklist_with_user_id(const QVariant& user_id, bool is_alert, BlockResult blockResult,
                                                BlockRetry blockRetry)
{
    // Mirror of add_blacklist_with_user_id with the out_blacklist action.
    return call(Params(QStringLiteral("out_blacklist"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("user_id"), user_id)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::report_user_with_user_id(const QVariant& user_id, const QVariant& reason, bool is_alert,
                                              BlockResult blockResult, BlockRetry blockRetry)
{
    // Sends the report text under the key reason.
    return call(Params(QStringLiteral("report_user"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("user_id"), user_id)
                    .add(QStringLiteral("reason"), reason)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::report(const QVariant& report, const QVariant& userID, BlockResult blockResult,
                            BlockRetry blockRetry)
{
    // Shares the report_user action with report_user_with_user_id but puts the text under the key
    // report and always alerts. Which key the server expects decides which of the two works.
    return call(Params(QStringLiteral("report_user"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("user_id"), userID)
                    .add(QStringLiteral("report"), report)
                    .map(),
                true, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::add_book(const QVariant& user_id, bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // Sends the book request with the token through orNull and user_id through add.
    return call(Params(QStringLiteral("add_book"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("user_id"), user_id)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::add_book_with_user_id(const QVariant& user_id, bool is_alert, BlockResult blockResult,
                                           BlockRetry blockRetry)
{
    // Pure forwarder kept next to the other _with_user_id names, so changes to the request belong
    // in add_book.
    return add_book(user_id, is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::apply_book_with_user_id(const QVariant& user_id, bool is_alert, BlockResult blockResult,
                                             BlockRetry blockRetry)
{
    // Same fields as add_book, under the apply_book action.
    return call(Params(QStringLiteral("apply_book"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("user_id"), user_id)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::apply_phone_with_user_id(const QVariant& user_id, bool is_alert, BlockResult blockResult,
                                              BlockRetry blockRetry)
{
    // Starts a phone request to user_id. The accept, check and cancel calls below take it further.
    return call(Params(QStringLiteral("apply_phone"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("user_id"), user_id)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::accept_phone_with_user_id(const QVariant& user_id, qint64 action, bool is_alert,
                                               BlockResult blockResult, BlockRetry blockRetry)
{
    // action is a qint64 sent as a number, and the value chosen picks the reply to the request;
    // nothing limits its range here.
    return call(Params(QStringLiteral("accept_phone"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("user_id"), user_id)
                    .add(QStringLiteral("action"), action)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::check_phone_with_tel_id(const QVariant& tel_id, bool is_alert, BlockResult blockResult,
                                             BlockRetry blockRetry)
{
    // Looks up one phone request by tel_id rather than by user.
    return call(Params(QStringLiteral("check_phone"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("tel_id"), tel_id)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::cancel_phone_with_tel_id(const QVariant& tel_id, bool is_alert, BlockResult blockResult,
                                              BlockRetry blockRetry)
{
    // Cancels by tel_id, the same key check_phone uses.
    return call(Params(QStringLiteral("cancel_phone"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("tel_id"), tel_id)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

// ---- messages, notices, chat and feeds ----------------------------------------------------------------------

QNetworkReply* Core::notice_list_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // Token-only fetch of the notice list; the token uses add, as in notice_read below.
    return call(Params(QStringLiteral("notice_list")).add(QStringLiteral("user_token"), sessionToken()).map(), is_alert,
                std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::notice_read_msg_list(const QVariant& id, bool is_alert, BlockResult blockResult,
                                          BlockRetry blockRetry)
{
    // Marks the notice with this id as read. A single id is sent, not a list.
    return call(Params(QStringLiteral("notice_read"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("id"), id)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::unread_msg_list(const QVariant& page, bool is_alert, BlockResult blockResult,
                                     BlockRetry blockRetry)
{
    // Pages through unread messages; page is passed as given, with no default.
    return call(Params(QStringLiteral("unread_msg_list"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("page"), page)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::update_unread_count_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // Only the token is sent, and the count comes back in the result.
    return call(Params(QStringLiteral("unread_msg_count")).orNull(QStringLiteral("user_token"), sessionToken()).map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::update_unread_msg_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // Sends only the token, with no message ids, so the server decides which messages the update
    // covers.
    return call(Params(QStringLiteral("update_unread_msg")).orNull(QStringLiteral("user_token"), sessionToken()).map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::commit_feedback_with_content(const QVariant& content, bool is_alert, BlockResult blockResult,
                                                  BlockRetry blockRetry)
{
    // Feedback goes to the action named reason, not feedback, with the text under content.
    return call(Params(QStringLiteral("reason"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("content"), content)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::chat_send_message_with_user_id(const QVariant& user_id, const QVariant& type,
                                                    const QVariant& video_unique, const QVariant& video_url,
                                                    bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // video_url and video_unique go through orEmpty, so a text message can leave both unset. Note
    // that video_unique is added after video_url, the reverse of the parameter order.
    return call(Params(QStringLiteral("send_message"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("user_id"), user_id)
                    .add(QStringLiteral("type"), type)
                    .orEmpty(QStringLiteral("video_url"), video_url)
                    .orEmpty(QStringLiteral("video_unique"), video_unique)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::chat_open_short_video(const QVariant& video_unique, bool is_alert, BlockResult blockResult,
                                           BlockRetry blockRetry)
{
    // Opens a short video by its unique key, which uses orEmpty as in send_message.
    return call(Params(QStringLiteral("open_short_video"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .orEmpty(QStringLiteral("video_unique"), video_unique)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::chat_message_auth_with_user_id(const QVariant& user_id, const QVariant& count_zuanshi,
                                                    bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // count_zuanshi is passed through untouched next to the target user_id.
    return call(Params(QStringLiteral("message_auth"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("user_id"), user_id)
                    .add(QStringLiteral("count_zuanshi"), count_zuanshi)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::feed_comment(const QVariant& feed_id, const QVariant& page, bool is_alert, BlockResult blockResult,
                                  BlockRetry blockRetry)
{
    // Reads one page of comments; page is added before feed_id, which does not affect the map.
    return call(Params(QStringLiteral("feed_comment"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("page"), page)
                    .add(QStringLiteral("feed_id"), feed_id)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::feed_comment_add(const QVariant& feed_id, const QVariant& reply_member_id,
                                      const QVariant& comment, bool is_alert, BlockResult blockResult,
                                      BlockRetry blockRetry)
{
    // reply_member_id marks which member the comment answers. Its value is passed through as the
    // caller built it.
    return call(Params(QStringLiteral("feed_comment_add"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("feed_id"), feed_id)
                    .add(QStringLiteral("reply_member_id"), reply_member_id)
                    .add(QStringLiteral("comment"), comment)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::feed_comment_delete(const QVariant& comment_id, bool is_alert, BlockResult blockResult,
                                         BlockRetry blockRetry)
{
    // Deletes by comment_id alone; the feed is not named in the request.
    return call(Params(QStringLiteral("feed_comment_delete"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("comment_id"), comment_id)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::album_praise_with_album_id(const QVariant& album_id, bool is_alert, BlockResult blockResult,
                                                BlockRetry blockRetry)
{
    // Sends one album_id per call, unlike remove_photo, which takes a list.
    return call(Params(QStringLiteral("album_praise"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("album_id"), album_id)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::remove_photo_with_album_id_list(const QVariantList& album_id_list, bool is_alert,
                                                     BlockResult blockResult, BlockRetry blockRetry)
{
    // The id list is serialised to JSON with VQJson::JSONRepresentation and sent as a single
    // field. Example: ids 3 and 7 travel as one JSON array value, not as two fields.
    return call(Params(QStringLiteral("remove_photo"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("album_id_list"), VQJson::JSONRepresentation(album_id_list))
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

// ---- live, gifts, tags, sharing and uploads -----------------------------------------------------------------

QNetworkReply* Core::startLiveWithRoomID(const QVariant& room_id, BlockResult Result)
{
    // Starts a live session in room_id. Alerts are off and no retry callback is given, so failures
    // reach only the result callback.
    return call(Params(QStringLiteral("live_start"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("room_id"), room_id)
                    .map(),
                false, std::move(Result), {});
}

QNetworkReply* Core::stopLiveWithLiveID(const QVariant& live_id, BlockResult result)
{
    // Stops by live_id rather than room_id, so the caller must keep the id returned when the live
    // session started.
    return call(Params(QStringLiteral("live_end"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("live_id"), live_id)
                    .map(),
                false, std::move(result), {});
}

QNetworkReply* Core::get_gift_list_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // Returns the gift catalogue; the token is optional through orNull.
    return call(Params(QStringLiteral("gift_list")).orNull(QStringLiteral("user_token"), sessionToken()).map(), is_alert,
                std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::send_gift_with_gift_id(const QVariant& gift_id, const QVariant& user_id, bool is_alert,
                                            BlockResult blockResult, BlockRetry blockRetry)
{
    // The parameters come as gift_id then user_id, but user_id is added first. The receiver and
    // the gift are the only fields.
    return call(Params(QStringLiteral("send_gift"))
                    .orNull(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("user_id"), user_id)
                    .add(QStringLiteral("gift_id"), gift_id)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::get_rongyun_token_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // Token-only request through orNull; the returned token comes back in the result callback.
    return call(Params(QStringLiteral("rongyun_token")).orNull(QStringLiteral("user_token"), sessionToken()).map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::recheck_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // No fields besides the optional token.
    return call(Params(QStringLiteral("recheck")).orNull(QStringLiteral("user_token"), sessionToken()).map(), is_alert,
                std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::ad_list_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // Token-only request through orNull.
    return call(Params(QStringLiteral("ad_list")).orNull(QStringLiteral("user_token"), sessionToken()).map(), is_alert,
                std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::get_hot_renwu_tag_list_with_is_alert(bool is_alert, BlockResult blockResult,
                                                          BlockRetry blockRetry)
{
    // Sends no token at all, so it works without a session; the same holds for the two tag calls
    // below.
    return call(Params(QStringLiteral("hotrenwutag_list")).map(), is_alert, std::move(blockResult),
                std::move(blockRetry));
}

QNetworkReply* Core::renwu_tags_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // Action-only request with no fields.
    return call(Params(QStringLiteral("renwu_tags")).map(), is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::xingqu_tags_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry)
{
    // Action-only request with no fields.
    return call(Params(QStringLiteral("xingqu_tags")).map(), is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::load_share_content_with_type(const QVariant& type, bool is_alert, BlockResult blockResult,
                                                  BlockRetry blockRetry)
{
    // This overload sends type and the token only; the one below adds a type_id.
    return call(Params(QStringLiteral("share_content"))
                    .add(QStringLiteral("type"), type)
                    .add(QStringLiteral("user_token"), sessionToken())
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::load_share_content_with_type(const QVariant& type, qint64 andId, bool is_alert,
                                                  BlockResult blockResult, BlockRetry blockRetry)
{
    // andId is a qint64 sent as type_id, naming which item of that type is being shared.
    return call(Params(QStringLiteral("share_content"))
                    .add(QStringLiteral("type"), type)
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("type_id"), andId)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry));
}

QNetworkReply* Core::upload_record_with_image(const QImage& image, const QString& voice, bool is_alert,
                                              BlockResult blockResult, BlockRetry blockRetry, Progress progress)
{
    namespace D = CoreHttpV2Detail;
    // The JPEG image is always attached, as the first file, even when encoding produced no bytes.
    // Each entry holds the bytes, the form field name, a file name and a content type, in that
    // order.
    FileList files {{Core::jpegData(image), QStringLiteral("image"), QStringLiteral("record.jpg"), QStringLiteral("image/jpg")}};
    // Starts as the string "0", which is what is sent when no voice path is given.
    QVariant voiceLength = QStringLiteral("0");
    // An empty path skips both the duration read and the voice file, so the upload carries one
    // part and the voice_length string "0".
    if (!voice.isEmpty()) {
        const auto& reader = D::audioDurationReader();
        // An empty reader gives 0.0 instead of being called. Example: a 3.2-second clip with the
        // default reader sets voice_length to 3.2 as a double, where the no-voice case sends the
        // string "0".
        voiceLength = reader ? reader(voice) : 0.0;
        QFile file(voice);
        // If the file cannot be opened, an empty array is used and the voice part is still
        // attached.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // The voice part is always named voice.mp3 with type audio/mpeg3, whatever format the file
        // at the path actually has.
        files.append({bytes, QStringLiteral("voice"), QStringLiteral("voice.mp3"), QStringLiteral("audio/mpeg3")});
    }
    // voice_length goes in the form fields while the bytes travel in files. The progress callback
    // is passed on only by the two upload calls.
    return call(Params(QStringLiteral("upload_record"))
                    .add(QStringLiteral("user_token"), sessionToken())
                    .add(QStringLiteral("voice_length"), voiceLength)
                    .map(),
                is_alert, std::move(blockResult), std::move(blockRetry), files, std::move(progress));
}

QNetworkReply* Core::upload_user_avstar_with_image(const QImage& image, bool is_alert, BlockResult blockResult,
                                                   BlockRetry blockRetry, Progress progress)
{
    // A single JPEG part under the field image, named user_avstar.jpg.
    const FileList files {{Core::jpegData(image), QStringLiteral("image"), QStringLiteral("user_avstar.jpg"),
                           QStringLiteral("image/jpg")}};
    // Only the token goes in the form fields, and the image travels as the attached file.
    return call(Params(QStringLiteral("upload_avstar")).add(QStringLiteral("user_token"), sessionToken()).map(),
                is_alert, std::move(blockResult), std::move(blockRetry), files, std::move(progress));
}

QNetworkReply* Core::getTXSigWithBlockResult(BlockResult blockResult, BlockRetry blockRetry)
{
    // Posts to the follow action with only the session token and with alerts forced on. No other
    // field is sent.
    return call(Params(QStringLiteral("follow")).add(QStringLiteral("user_token"), sessionToken()).map(), true,
                std::move(blockResult), std::move(blockRetry));
}
