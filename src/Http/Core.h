#pragma once
#include "Http/VQHttpWrapper.h"

#include <QImage>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QNetworkReply;

// The API client: one operation per API method, each handing its reply to a result closure on the main
// thread. Every call is enciphered into the one form field "params" and sent to the API base address
// (HMTool::getServerURL(), read at each call) followed by the method name: by GET for the fifteen methods of
// methodStrArray, by POST for all others.
//
// Replies:
// - no network at send time: the warning banner "世界上最遥远的距离就是没有网络!", nothing is sent, no
//   closure call, the operation returns nullptr;
// - transport failure (no connection, time-out, HTTP status outside 200-299, a GET body that is not JSON):
//   blockResult(absent, absent, "网络传输失败，请重试。");
// - code 200: blockResult(code, value or absent when empty, absent);
// - code 401: the re-login alert (one on screen at a time), no closure call; no alert when the call carried
//   a session this device has ended since (a logout, another login): the user ended it himself;
// - any other code: blockResult(code, absent, message); for GET an error banner with the message follows;
// - a POST body that is not JSON: blockResult(absent, absent, absent).
// "Absent" is an undefined QJsonValue for code and value, a null QString for the message. Callers test the
// code with codeValue(code) == 200.
//
// Values marked (n) in an operation's comment go as JSON null when absent (an invalid QVariant), (e) as "";
// other absent values are left out. The session token is read at call time from the installed
// SessionProvider. Main thread only.
class Core : public QObject {
    Q_OBJECT
public:
    using BlockResult = std::function<void(const QJsonValue& code, const QJsonValue& value, const QString& message)>;
    using BlockRetry = std::function<void()>;
    using BlockExpired = std::function<void()>;
    using Progress = VQHttpWrapper::Progress;
    using FileList = QList<VQHttpWrapper::FilePart>;

    static inline const QString kNoNetworkMessage = QStringLiteral("世界上最遥远的距离就是没有网络!");
    static inline const QString kTransportFailedMessage = QStringLiteral("网络传输失败，请重试。");
    static inline const QString kReloginMessage = QStringLiteral("已退出或在另外的设备登录，需要重新登录");

    static Core* current();

    // The integer value of a reply code: a number cut toward zero or the leading integer of a text; 0 for
    // an absent code.
    static qint64 codeValue(const QJsonValue& code);

    VQHttpWrapper* http() const { return m_http; }
    QString methodUrl() const { return m_methodUrl; }
    const QStringList& methodStrArray() const { return m_methodStrArray; }
    bool isGetMethod(const QString& method) const { return m_methodStrArray.contains(method); }

    // Settable state that no operation reads.
    bool is_first_run = false;
    bool is_first_run_2x = false;
    QVariantMap push_info;
    QString resultnum;

    // Takes `method` out of the parameters into methodUrl and enciphers the rest into {"params": ...}.
    QVariantMap build_up_with_params(const QVariantMap& params);
    // Sends the call built last. A file list goes out as a multipart body beside the fields. is_alert,
    // blockRetry, blockExpired and progress take no part in the call.
    QNetworkReply* processs_request_with_params_v2(const QVariantMap& fields, const FileList& file_list, bool is_alert,
                                                  BlockResult blockResult, BlockRetry blockRetry = {},
                                                  BlockExpired blockExpired = {}, Progress progress = {});

    // Runs `call` (one operation of this client, made inside it) and tells `notSent` when that operation sends
    // nothing (no network, or no session where one is needed) or its reply brings no result (code 401): the
    // caller's HUD or spinner can end then. Returns what the operation returned; notSent runs at most once.
    QNetworkReply* sendTracked(const std::function<QNetworkReply*()>& call, std::function<void()> notSent);

    // The application's short version, and the same read as a number ("1.3.2" -> 1.3).
    QString app_version() const;
    double getCurrentVersion() const;
    // A version text read as a number: its leading decimal number ("1.3.2" -> 1.3), 0 when it has none.
    static double versionNumber(const QString& version);
    // The service telephone number.
    QString get_call_me_phone_number() const;
    // Looks for the service number among the contacts when access to them is granted (never here: this
    // platform has no address book).
    void save_call_me_to_local_contact_list();
    // persons: the phone numbers of each person. Exact text comparison, stops at the first match; when no
    // person holds the number, add_call_me_with_address_book() runs. Returns whether it ran.
    bool save_call_me_to_local_contact_list_process(const QList<QStringList>& persons);
    // An empty hook.
    void add_call_me_with_address_book() {}

    // ---- session, account and profile
    // "user_info" GET: user_token.
    QNetworkReply* get_user_info_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "user_info2" POST: user_id (no token).
    QNetworkReply* user_basic_info_with_user_id(const QVariant& user_id, BlockResult blockResult);
    // "user_logout" POST: user_token.
    QNetworkReply* user_logout_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "update_profile" POST: user_token (n), nickname, gender ("" when it counts as empty), image, birth, sign,
    // city.
    QNetworkReply* update_profile_with_user_info(const QVariant& nickname, const QVariant& gender, const QVariant& image,
                                                 const QVariant& birth, const QVariant& sign, const QVariant& city,
                                                 bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "update_private_profiles" POST: user_token (n), qq (e), wechat (e), zipai_video (e).
    QNetworkReply* update_private_profiles(const QVariant& qq, const QVariant& wechat, const QVariant& zipai_video,
                                           bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "modify_password" POST: user_token, old_password, new_password.
    QNetworkReply* update_user_password_with_old_password(const QVariant& old_password, const QVariant& new_password,
                                                          bool is_alert, BlockResult blockResult,
                                                          BlockRetry blockRetry = {});
    // "forget_password" POST: mobilephone, new_password, sms_code (no token).
    QNetworkReply* find_password_with_mobilephone(const QVariant& mobilephone, const QVariant& new_password,
                                                  const QVariant& sms_code, bool is_alert, BlockResult blockResult,
                                                  BlockRetry blockRetry = {});
    // "check_register" POST: step, areacode (n), mobilephone (n), nickname (n) (no token).
    QNetworkReply* check_register_with_type(const QVariant& step, const QVariant& areacode, const QVariant& mobilephone,
                                            const QVariant& nickname, bool is_alert, BlockResult blockResult,
                                            BlockRetry blockRetry = {});
    // "third_login" POST: type, data (no token).
    QNetworkReply* third_login_with_type(const QVariant& type, const QVariant& json, bool is_alert,
                                         BlockResult blockResult, BlockRetry blockRetry = {});
    // "apply_certification" POST: user_token.
    QNetworkReply* apply_certification_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "user_setting" POST: user_token (e).
    QNetworkReply* get_user_setting_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "update_answer_time" POST: user_token, answer_time_switch (number), answer_time_begin_time,
    // answer_time_end_time, answer_stranger_status (number).
    QNetworkReply* update_user_setting_answer_time_with_on(qint64 on, const QVariant& begin_time,
                                                           const QVariant& end_time, qint64 member_stranger_status,
                                                           bool is_alert, BlockResult blockResult,
                                                           BlockRetry blockRetry = {});
    // "update_vibrate" POST: user_token, vibrate_switch (number).
    QNetworkReply* update_user_setting_vibrate_with_on(qint64 on, bool is_alert, BlockResult blockResult,
                                                       BlockRetry blockRetry = {});
    // "update_sound" POST: user_token, sound_switch (number).
    QNetworkReply* update_user_setting_sound_with_on(qint64 on, bool is_alert, BlockResult blockResult,
                                                     BlockRetry blockRetry = {});
    // "app_handler" POST: user_token (n); the outcome is dropped.
    QNetworkReply* app_handler();
    // "get_list" POST: user_token; nothing is sent without a session.
    QNetworkReply* get_list_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});

    // ---- phone number and SMS code
    // "sms_code" GET: type, mobilephone := mobilephone["mobilephone"] (no token).
    QNetworkReply* mobilephone_code_with_type(const QVariant& type, const QVariantMap& mobilephone, bool is_alert,
                                              BlockResult blockResult, BlockRetry blockRetry = {});
    // "sms_code" GET: type "login", mobilephone (no token).
    QNetworkReply* loginSMSWithPhone(const QVariant& phone, bool is_alert, BlockResult blockResult,
                                     BlockRetry blockRetry = {});
    // "bind_mobilephone" POST: user_token, mobilephone, sms_code.
    QNetworkReply* bind_mobilephone_with_mobilephone(const QVariant& mobilephone, const QVariant& sms_code,
                                                     bool is_alert, BlockResult blockResult,
                                                     BlockRetry blockRetry = {});
    // "change_mobilephone" POST: user_token, type, mobilephone, sms_code.
    QNetworkReply* change_mobilephone_with_mobilephone(const QVariant& mobilephone, const QVariant& type,
                                                       const QVariant& sms_code, bool is_alert,
                                                       BlockResult blockResult, BlockRetry blockRetry = {});
    // "solu_mobile" POST: user_token, mobilephone, sms_code.
    QNetworkReply* solu_mobile_with_mobilephone(const QVariant& mobilephone, const QVariant& sms_code, bool is_alert,
                                                BlockResult blockResult, BlockRetry blockRetry = {});

    // ---- wallet and payment
    // "do_charge" POST: user_token (n), item_id, pay_type.
    QNetworkReply* do_charge_with_type(const QVariant& pay_type, const QVariant& item_id, bool is_alert,
                                       BlockResult blockResult, BlockRetry blockRetry = {});
    // "applepay_check" POST: user_token (n), receipt, is_sandbox (number).
    QNetworkReply* applepay_check_with_receipt(const QVariant& receipt, qint32 is_sandbox, bool is_alert,
                                               BlockResult blockResult, BlockRetry blockRetry = {});
    // "order_status" POST: user_token, order_id (a recharge order's id, or its WeChat Pay prepay id). The value
    // tells whether the user's order is paid ("paid" 1 or 0) and his balance ("member_gold").
    QNetworkReply* order_status_with_order_id(const QVariant& order_id, bool is_alert, BlockResult blockResult,
                                              BlockRetry blockRetry = {});
    // "appstore_check" POST: no parameters.
    QNetworkReply* appstore_check_with_blockResult(BlockResult blockResult);
    // "buy_gold" POST: user_token (n), gold_id (n).
    QNetworkReply* buy_gold_for_user(const QVariant& gold_id, bool is_alert, BlockResult blockResult,
                                     BlockRetry blockRetry = {});
    // "apply_cash" POST: user_token, money.
    QNetworkReply* apply_cash_money(const QVariant& money, bool is_alert, BlockResult blockResult,
                                    BlockRetry blockRetry = {});
    // "bind_alipay" POST: user_token, alipay_name, alipay_user.
    QNetworkReply* bind_alipay_user_info(const QVariant& alipay_name, const QVariant& alipay_user, bool is_alert,
                                         BlockResult blockResult, BlockRetry blockRetry = {});
    // "get_yesterday_income" GET: user_token.
    QNetworkReply* get_yesterday_income_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "account_details" POST: user_token, type ("0" when absent).
    QNetworkReply* account_details_with_type(const QVariant& type, bool is_alert, BlockResult blockResult,
                                             BlockRetry blockRetry = {});
    // "task_gift" POST: user_token (n).
    QNetworkReply* task_gift_with_blockResult(BlockResult blockResult);

    // ---- follows, lists and users
    // "follow" POST: user_token (n), type, user_id (n).
    QNetworkReply* follow_user(const QVariant& user_id, const QVariant& type, bool is_alert, BlockResult blockResult,
                               BlockRetry blockRetry = {});
    // "follow" POST: user_token (n), user_id, type.
    QNetworkReply* follow(const QVariant& user_id, const QVariant& type, bool is_alert, BlockResult blockResult,
                          BlockRetry blockRetry = {});
    // "follow" POST: user_token, user_id, type (the integer as decimal text).
    QNetworkReply* guanZhu(qint64 type, const QVariant& userID, BlockResult blockResult, BlockRetry blockRetry = {});
    // "follow_list" GET: user_token (n), type, user_id (n), page, count.
    QNetworkReply* follow_list_user(const QVariant& type, const QVariant& page, const QVariant& count,
                                    const QVariant& user_id, bool is_alert, BlockResult blockResult,
                                    BlockRetry blockRetry = {});
    // "live_list" GET: user_token, page (number), count (number).
    QNetworkReply* getLiveListWithPage(qint64 page, qint64 count, BlockResult blockResult, BlockRetry blockRetry = {});
    // "search_list" POST: user_token (n), key, age, city, gender, video, page, count.
    QNetworkReply* search_friends_with_key(const QVariant& key, const QVariant& age, const QVariant& city,
                                           const QVariant& gender, const QVariant& video, const QVariant& page,
                                           const QVariant& count, bool is_alert, BlockResult blockResult,
                                           BlockRetry blockRetry = {});
    // "search_list" POST: user_token (n), key, age_start, age_end, page, count.
    QNetworkReply* search_friends_with_key(const QVariant& key, const QVariant& age_start, const QVariant& age_end,
                                           const QVariant& page, const QVariant& count, bool is_alert,
                                           BlockResult blockResult, BlockRetry blockRetry = {});
    // "friend_info" POST: user_token (n), user_id.
    QNetworkReply* get_friend_info_with_user_id(const QVariant& user_id, bool is_alert, BlockResult blockResult,
                                                BlockRetry blockRetry = {});
    // "modify_remarks" POST: user_token, content, user_id.
    QNetworkReply* commit_reMarksName_with_content(const QVariant& content, const QVariant& friendId, bool is_alert,
                                                   BlockResult blockResult, BlockRetry blockRetry = {});
    // "popularity" POST: user_token, user_id.
    QNetworkReply* popularity_go_with_user_id(const QVariant& user_id, bool is_alert, BlockResult blockResult,
                                              BlockRetry blockRetry = {});
    // "black_list" POST: user_token.
    QNetworkReply* get_black_list_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "add_blacklist" POST: user_token, user_id.
    QNetworkReply* add_blacklist_with_user_id(const QVariant& user_id, bool is_alert, BlockResult blockResult,
                                              BlockRetry blockRetry = {});
    // "out_blacklist" POST: user_token, user_id.
    QNetworkReply* out_blacklist_with_user_id(const QVariant& user_id, bool is_alert, BlockResult blockResult,
                                              BlockRetry blockRetry = {});
    // "report_user" POST: user_token, user_id, reason.
    QNetworkReply* report_user_with_user_id(const QVariant& user_id, const QVariant& reason, bool is_alert,
                                            BlockResult blockResult, BlockRetry blockRetry = {});
    // "report_user" POST: user_token, user_id, report.
    QNetworkReply* report(const QVariant& report, const QVariant& userID, BlockResult blockResult,
                          BlockRetry blockRetry = {});
    // "add_book" POST: user_token (n), user_id.
    QNetworkReply* add_book(const QVariant& user_id, bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    QNetworkReply* add_book_with_user_id(const QVariant& user_id, bool is_alert, BlockResult blockResult,
                                         BlockRetry blockRetry = {});
    // "apply_book" POST: user_token (n), user_id.
    QNetworkReply* apply_book_with_user_id(const QVariant& user_id, bool is_alert, BlockResult blockResult,
                                           BlockRetry blockRetry = {});
    // "apply_phone" POST: user_token (n), user_id.
    QNetworkReply* apply_phone_with_user_id(const QVariant& user_id, bool is_alert, BlockResult blockResult,
                                            BlockRetry blockRetry = {});
    // "accept_phone" POST: user_token (n), user_id, action (number).
    QNetworkReply* accept_phone_with_user_id(const QVariant& user_id, qint64 action, bool is_alert,
                                             BlockResult blockResult, BlockRetry blockRetry = {});
    // "check_phone" POST: user_token (n), tel_id.
    QNetworkReply* check_phone_with_tel_id(const QVariant& tel_id, bool is_alert, BlockResult blockResult,
                                           BlockRetry blockRetry = {});
    // "cancel_phone" POST: user_token (n), tel_id.
    QNetworkReply* cancel_phone_with_tel_id(const QVariant& tel_id, bool is_alert, BlockResult blockResult,
                                            BlockRetry blockRetry = {});

    // ---- messages, notices, chat and feeds
    // "notice_list" GET: user_token.
    QNetworkReply* notice_list_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "notice_read" GET: user_token, id.
    QNetworkReply* notice_read_msg_list(const QVariant& id, bool is_alert, BlockResult blockResult,
                                        BlockRetry blockRetry = {});
    // "unread_msg_list" POST: user_token (n), page.
    QNetworkReply* unread_msg_list(const QVariant& page, bool is_alert, BlockResult blockResult,
                                   BlockRetry blockRetry = {});
    // "unread_msg_count" POST: user_token (n).
    QNetworkReply* update_unread_count_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "update_unread_msg" POST: user_token (n).
    QNetworkReply* update_unread_msg_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "reason" POST: user_token, content.
    QNetworkReply* commit_feedback_with_content(const QVariant& content, bool is_alert, BlockResult blockResult,
                                                BlockRetry blockRetry = {});
    // "send_message" POST: user_token (n), user_id, type, video_url (e), video_unique (e).
    QNetworkReply* chat_send_message_with_user_id(const QVariant& user_id, const QVariant& type,
                                                  const QVariant& video_unique, const QVariant& video_url,
                                                  bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "open_short_video" POST: user_token (n), video_unique (e).
    QNetworkReply* chat_open_short_video(const QVariant& video_unique, bool is_alert, BlockResult blockResult,
                                         BlockRetry blockRetry = {});
    // "message_auth" POST: user_token (n), user_id, count_zuanshi.
    QNetworkReply* chat_message_auth_with_user_id(const QVariant& user_id, const QVariant& count_zuanshi,
                                                  bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "feed_comment" POST: user_token (n), page, feed_id.
    QNetworkReply* feed_comment(const QVariant& feed_id, const QVariant& page, bool is_alert, BlockResult blockResult,
                                BlockRetry blockRetry = {});
    // "feed_comment_add" POST: user_token (n), feed_id, reply_member_id, comment.
    QNetworkReply* feed_comment_add(const QVariant& feed_id, const QVariant& reply_member_id, const QVariant& comment,
                                    bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "feed_comment_delete" POST: user_token (n), comment_id.
    QNetworkReply* feed_comment_delete(const QVariant& comment_id, bool is_alert, BlockResult blockResult,
                                       BlockRetry blockRetry = {});
    // "album_praise" POST: user_token (n), album_id.
    QNetworkReply* album_praise_with_album_id(const QVariant& album_id, bool is_alert, BlockResult blockResult,
                                              BlockRetry blockRetry = {});
    // "remove_photo" POST: user_token (n), album_id_list as one JSON text.
    QNetworkReply* remove_photo_with_album_id_list(const QVariantList& album_id_list, bool is_alert,
                                                   BlockResult blockResult, BlockRetry blockRetry = {});

    // ---- live, gifts, tags, sharing and uploads
    // "live_start" POST: user_token, room_id.
    QNetworkReply* startLiveWithRoomID(const QVariant& room_id, BlockResult Result);
    // "live_end" POST: user_token, live_id.
    QNetworkReply* stopLiveWithLiveID(const QVariant& live_id, BlockResult result);
    // "gift_list" POST: user_token (n).
    QNetworkReply* get_gift_list_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "send_gift" POST: user_token (n), user_id, gift_id.
    QNetworkReply* send_gift_with_gift_id(const QVariant& gift_id, const QVariant& user_id, bool is_alert,
                                          BlockResult blockResult, BlockRetry blockRetry = {});
    // "rongyun_token" GET: user_token (n).
    QNetworkReply* get_rongyun_token_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "recheck" POST: user_token (n).
    QNetworkReply* recheck_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "ad_list" POST: user_token (n).
    QNetworkReply* ad_list_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "hotrenwutag_list", "renwu_tags", "xingqu_tags" POST: no parameters.
    QNetworkReply* get_hot_renwu_tag_list_with_is_alert(bool is_alert, BlockResult blockResult,
                                                        BlockRetry blockRetry = {});
    QNetworkReply* renwu_tags_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    QNetworkReply* xingqu_tags_with_is_alert(bool is_alert, BlockResult blockResult, BlockRetry blockRetry = {});
    // "share_content" POST: type, user_token.
    QNetworkReply* load_share_content_with_type(const QVariant& type, bool is_alert, BlockResult blockResult,
                                                BlockRetry blockRetry = {});
    // "share_content" POST: type, user_token, type_id (number).
    QNetworkReply* load_share_content_with_type(const QVariant& type, qint64 andId, bool is_alert,
                                                BlockResult blockResult, BlockRetry blockRetry = {});
    // "upload_record" POST: user_token, voice_length; the image (JPEG, quality 50, "image"/"record.jpg") and
    // the voice file when a path is given ("voice"/"voice.mp3").
    QNetworkReply* upload_record_with_image(const QImage& image, const QString& voice, bool is_alert,
                                            BlockResult blockResult, BlockRetry blockRetry = {},
                                            Progress progress = {});
    // "upload_avstar" POST: user_token; the image (JPEG, quality 50, "image"/"user_avstar.jpg").
    QNetworkReply* upload_user_avstar_with_image(const QImage& image, bool is_alert, BlockResult blockResult,
                                                 BlockRetry blockRetry = {}, Progress progress = {});
    // "follow" POST: user_token.
    QNetworkReply* getTXSigWithBlockResult(BlockResult blockResult, BlockRetry blockRetry = {});

    // A picture as JPEG at quality 50, as every upload sends it.
    static QByteArray jpegData(const QImage& image);
    // The playing time in seconds of an audio file, for upload_record's voice_length (by default read from
    // the file by the media layer; 0 for a file that does not open as audio).
    static void setAudioDurationReader(std::function<double(const QString& path)> reader);

private:
    // The parameter dictionary of one operation: `method` first, then its keys.
    class Params {
    public:
        explicit Params(const QString& method) { m_map.insert(QStringLiteral("method"), method); }
        // Left out when absent (an invalid or null variant, or a null text).
        Params& add(const QString& key, const QVariant& value);
        // (n): JSON null when absent.
        Params& orNull(const QString& key, const QVariant& value);
        // (e): "" when absent.
        Params& orEmpty(const QString& key, const QVariant& value);
        const QVariantMap& map() const { return m_map; }

    private:
        QVariantMap m_map;
    };
    static bool isAbsent(const QVariant& value);
    // The session token, or an invalid variant without a session.
    static QVariant sessionToken();

    Core();
    QNetworkReply* call(const QVariantMap& params, bool is_alert, BlockResult blockResult, BlockRetry blockRetry,
                        const FileList& files = {}, Progress progress = {});
    // sentToken: the session token the call carried (empty for none).
    void handleReply(bool get, bool ok, const QVariant& reply, const BlockResult& blockResult,
                     const std::function<void()>& notSent, const QString& sentToken);
    void showReloginAlert();

    VQHttpWrapper* m_http = nullptr;
    QString m_methodUrl;
    // The session token of the call built last.
    QString m_sentToken;
    QStringList m_methodStrArray;
    // The notSent closure of the operation sendTracked is running.
    std::function<void()> m_notSent;
};
