/*
 * Checks the texts a user sends for a profile against the rules of UserText and the caps of
 * ProfileFields.h. Each check answers the message of its first refusal, or nothing when the value
 * passes. The checks test blankness first, then the characters, then the length, so a value that
 * breaks several rules gets the message of the earliest. fitNickname is the one that does not
 * refuse: it cuts a platform's nickname to the cap and falls back when what is left may not be
 * used.
 */
#include "devserver/http/ProfileFields.h"

#include "devserver/http/UserText.h"

#include <QDate>

namespace devserver {

// An empty or invisible nickname is refused as blank before its characters or length are looked
// at.
std::optional<QString> ProfileFields::checkNickname(const QString& nickname)
{
    if (UserText::isBlank(nickname))
        return QStringLiteral("昵称不能为空");
    if (UserText::hasInvalidCharacters(nickname))
        return UserText::refusal(QStringLiteral("昵称"));
    if (nickname.size() > kMaxNickname)
        return QStringLiteral("昵称过长，最多%1个字").arg(kMaxNickname);
    return std::nullopt;
}

// The nickname is cut to kMaxNickname UTF-16 units; when the last unit kept would be the first
// half of a surrogate pair, the cut moves one unit back, so the result is one unit shorter than
// the cap rather than ending in half a character.
QString ProfileFields::fitNickname(const QString& nickname, const QString& fallback)
{
    // A surrogate pair stays whole: the cut moves before its first half.
    qsizetype end = qMin(nickname.size(), qsizetype(kMaxNickname));
    // Only a cut that drops something is moved: a nickname no longer than the cap is kept whole,
    // and an empty one never reaches at(end - 1).
    if (end < nickname.size() && nickname.at(end - 1).isHighSurrogate())
        --end;
    const QString fitted = nickname.left(end);
    // The fitted text is checked as a whole, so a nickname whose kept part shows nothing or holds
    // a refused character gives the fallback.
    return UserText::isBlank(fitted) || UserText::hasInvalidCharacters(fitted) ? fallback : fitted;
}

std::optional<QString> ProfileFields::checkGender(const QString& gender)
{
    // The numeric codes and the two written forms are each accepted; anything else, the empty
    // string too, is refused.
    for (const char16_t* known : {u"0", u"1", u"2", u"男", u"女"})
        if (gender == QStringView(known))
            return std::nullopt;
    return QStringLiteral("性别只能是男或女");
}

std::optional<QString> ProfileFields::checkBirth(const QString& birth)
{
    if (birth.isEmpty() || birth == QStringLiteral("未知"))
        return std::nullopt;
    // A valid parse alone is not enough: the length must also be exactly ten, and a day the
    // calendar lacks (the 29th of February of a common year) makes the date invalid.
    if (birth.size() == 10 && QDate::fromString(birth, QStringLiteral("yyyy-MM-dd")).isValid())
        return std::nullopt;
    return QStringLiteral("生日格式不正确");
}

QString ProfileFields::storedBirth(const QString& birth)
{
    // Meant for a value checkBirth accepted: only "未知" changes, to an empty string, and a real
    // date or an empty value passes through.
    return birth == QStringLiteral("未知") ? QString() : birth;
}

std::optional<QString> ProfileFields::checkSign(const QString& sign)
{
    // A signature is written on several lines.
    if (UserText::hasInvalidCharacters(sign, true))
        return UserText::refusal(QStringLiteral("个性签名"));
    // A signature has no blank check, so an empty one passes.
    if (sign.size() > kMaxSign)
        return QStringLiteral("个性签名不能超过%1个字").arg(kMaxSign);
    return std::nullopt;
}

std::optional<QString> ProfileFields::checkCity(const QString& city)
{
    if (UserText::hasInvalidCharacters(city))
        return UserText::refusal(QStringLiteral("城市名称"));
    // As with the signature, an empty city is accepted.
    if (city.size() > kMaxCity)
        return QStringLiteral("城市名称过长");
    return std::nullopt;
}

std::optional<QString> ProfileFields::checkAlipay(const QString& name, const QString& account)
{
    // Both fields must show something; blankness of either is reported before anything about their
    // characters or lengths.
    if (UserText::isBlank(name) || UserText::isBlank(account))
        return QStringLiteral("请填写姓名和支付宝账号");
    if (UserText::hasInvalidCharacters(name))
        return UserText::refusal(QStringLiteral("姓名"));
    if (UserText::hasInvalidCharacters(account))
        return UserText::refusal(QStringLiteral("支付宝账号"));
    if (name.size() > kMaxAlipayName)
        return QStringLiteral("姓名不能超过%1个字").arg(kMaxAlipayName);
    if (account.size() > kMaxAlipayUser)
        return QStringLiteral("支付宝账号不能超过%1个字符").arg(kMaxAlipayUser);
    return std::nullopt;
}

} // namespace devserver
