// libFuzzer target: how the devserver's handlers read a call's amounts and texts, on arbitrary bytes. The
// first byte picks the entry: 0 an amount sent as text, 1 an amount sent as a JSON number (eight bytes of a
// double), 2 a text in UTF-16 (halves of surrogate pairs alone included). An amount read is exact: written
// back it reads the same, and a number reads as the fen that make exactly that number. A text with a control
// character is refused, and one with a letter or digit is never blank.
#include "FuzzSupport.h"
#include "devserver/http/CallParams.h"
#include "devserver/http/UserText.h"

#include <QJsonObject>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace DevserverInputFuzzerDetail {

using devserver::CallParams;
using devserver::UserText;
using fuzzsupport::check;

void amountText(const QString& text)
{
    const qint64 cents = CallParams::cents(text);
    if (cents < 0)
        return;
    check(cents <= 99999999999);
    const QString again = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    check(CallParams::cents(again) == cents);
}

void amountNumber(double number)
{
    if (!std::isfinite(number))
        return;   // no JSON number
    const qint64 cents = CallParams::cents(QJsonObject{{"money", number}}, QStringLiteral("money"));
    check(cents < 0 || double(cents) / 100 == number);
}

void text(const QString& t)
{
    const bool invalid = UserText::hasInvalidCharacters(t);
    check(invalid || !UserText::hasInvalidCharacters(t, true));
    bool alphanumeric = false;
    for (const QChar c : t) {
        check(!(c.unicode() < 0x20 || c.unicode() == 0x7f) || invalid);
        alphanumeric = alphanumeric || (c.unicode() < 0x80 && c.isLetterOrNumber());
    }
    check(!alphanumeric || !UserText::isBlank(t));
}

} // namespace DevserverInputFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace D = DevserverInputFuzzerDetail;
    if (size < 1)
        return 0;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const qsizetype n = qsizetype(size - 1);
    switch (data[0] % 3) {
    case 0:
        D::amountText(QString::fromUtf8(rest, n));
        break;
    case 1:
        if (n >= qsizetype(sizeof(double))) {
            double number;
            std::memcpy(&number, rest, sizeof number);
            D::amountNumber(number);
        }
        break;
    default:
        D::text(QString(reinterpret_cast<const QChar*>(rest), n / 2));
        break;
    }
    return 0;
}
