#pragma once
#include <QString>

// What an SMS code is asked for: the SMS-code request's `type` parameter.
enum class SmsCodePurpose : int {
    Login = 0,
    BindMobilephone = 1,
    ModifyPassword = 2,
    ForgetPassword = 3,
    ChangeMobilephone = 4,
};

// The `type` text of a purpose.
inline QString SmsCodePurposeText(SmsCodePurpose purpose)
{
    switch (purpose) {
    case SmsCodePurpose::Login: return QStringLiteral("login");
    case SmsCodePurpose::BindMobilephone: return QStringLiteral("bind_mobilephone");
    case SmsCodePurpose::ModifyPassword: return QStringLiteral("modify_password");
    case SmsCodePurpose::ForgetPassword: return QStringLiteral("forget_password");
    case SmsCodePurpose::ChangeMobilephone: return QStringLiteral("change_mobilephone");
    }
    return QString();
}
