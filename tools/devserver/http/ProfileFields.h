#pragma once
#include "base/UserText.h"

#include <QString>
#include <optional>

namespace devserver {

// What a user's texts may be, wherever they come in (the logins, "update_profile", "bind_alipay"). Lengths
// count UTF-16 units, as the application's fields count them; each cap holds what the application's screens
// let a user enter and what they show (a city of the picker's "province-city", a birthday of the date
// picker); the nickname's and the signature's are the very bounds the screens keep (base::UserText). Every
// text keeps the rules of UserText: a nickname that shows nothing is blank, and a control character (but a
// signature's newlines) or half of a surrogate pair alone is refused in each. A check answers the refusal's
// message, or nothing when the value is fine.
class ProfileFields {
public:
    static constexpr int kMaxNickname = base::UserText::kMaxNickname;
    static constexpr int kMaxSign = base::UserText::kMaxSignature;
    static constexpr int kMaxCity = 20;
    static constexpr int kMaxAlipayName = 30;
    static constexpr int kMaxAlipayUser = 64;
    // The id a social platform gives an account ("openid", "uid", ...): far longer than any platform's.
    static constexpr int kMaxSocialId = 128;

    // A nickname someone chose: not blank (something in it shows), at most kMaxNickname.
    static std::optional<QString> checkNickname(const QString& nickname);
    // A nickname a social platform names for a new account: cut to kMaxNickname without splitting a
    // character; one that is blank or holds what no text may gives `fallback`.
    static QString fitNickname(const QString& nickname, const QString& fallback);
    // "1" or "男" (male), "2" or "女" (female), "0" (not told).
    static std::optional<QString> checkGender(const QString& gender);
    // "yyyy-MM-dd" of a real date, "未知", or empty (none).
    static std::optional<QString> checkBirth(const QString& birth);
    // The birthday as it is kept: "未知" (what the application once sent for a birthday not given) is none.
    static QString storedBirth(const QString& birth);
    static std::optional<QString> checkSign(const QString& sign);
    static std::optional<QString> checkCity(const QString& city);
    // The holder's name and the account (already trimmed), both given: neither blank.
    static std::optional<QString> checkAlipay(const QString& name, const QString& account);
};

} // namespace devserver
