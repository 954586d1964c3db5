/*
 * Hashes UTF-8 text with MD5 into upper-case hexadecimal digits.
 */
#include "My/ChongZhi/PayTypeCtl/WXUtil.h"

#include <QCryptographicHash>

QString WXUtil::md5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}
