#pragma once
#include <QString>

// Digest helpers of the WeChat Pay request.
class WXUtil {
public:
    // MD5 of the UTF-8 text as 32 upper-case hexadecimal digits.
    static QString md5(const QString& text);
};
