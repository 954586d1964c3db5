/*
 * Gathers static helpers: a server address picked by a process-wide flag and read from the
 * settings on each call, and a network class taken from the shared reachability monitor. It also
 * holds input tests, hashing, picture fitting, URL templating, date texts and device-model
 * lookups. Every date text goes through formatDate, which takes milliseconds; routines that take
 * seconds parse them with integerValue and multiply by 1000.
 */
#include "Utils/HMTool.h"

#include "kit/AlertView.h"
#include "kit/Keyboard.h"
#include "kit/NavigationController.h"
#include "kit/Reachability.h"
#include "kit/Settings.h"
#include "kit/ViewController.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QUuid>
#include <memory>
#include <sys/utsname.h>
#include <unicode/smpdtfmt.h>

// Starts true, so getServerURL uses the production host until switchServerForMy is called.
bool HMTool::s_production = true;

namespace HMToolDetail {

// The integer value of a number or of the leading integer of a text ("12abc" -> 12, "abc" -> 0).
qint64 integerValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QString text = value.toString().trimmed();
        int i = 0;
        if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
            ++i;
        // The unicode() < 128 check keeps the prefix to ASCII digits, so a full-width digit ends
        // it. toLongLong gives 0 when the prefix fails to parse, as with "-" alone.
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
            ++i;
        return text.left(i).toLongLong();
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    // Non-numeric values give 0, which the date routines then format as the 1970 epoch. Doubles
    // truncate toward zero, so 12.9 gives 12.
    return ok ? qint64(d) : 0;
}

// Formats a moment (milliseconds since 1970) with an LDML pattern in the default time zone, in Latin digits and
// English names whatever the system's locale (which the formatter would take by default).
// Formatters are kept per pattern (main thread only).
QString formatDate(double milliseconds, const QString& pattern)
{
    // Entries are never evicted. Holding them by shared_ptr keeps a formatter alive after it is
    // copied out of the hash.
    static QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> formatters;
    std::shared_ptr<icu::SimpleDateFormat> formatter = formatters.value(pattern);
    if (!formatter) {
        UErrorCode status = U_ZERO_ERROR;
        // QString and UnicodeString are both UTF-16, so the code units pass across unchanged; the
        // reverse copy at the end works the same way.
        const icu::UnicodeString icuPattern(reinterpret_cast<const UChar*>(pattern.utf16()), int32_t(pattern.size()));
        formatter = std::make_shared<icu::SimpleDateFormat>(icuPattern, icu::Locale("en_US_POSIX"), status);
        // A pattern that fails is not cached, so each later call with it retries and again returns
        // an empty string.
        if (U_FAILURE(status))
            return {};
        formatters.insert(pattern, formatter);
    }
    icu::UnicodeString out;
    formatter->format(UDate(milliseconds), out);
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

QString baseAddress(const QString& host)
{
    return QStringLiteral("http://%1/ClientApi/").arg(host);
}

} // namespace HMToolDetail

void HMTool::switchServerForMy(bool production)
{
    s_production = production;
}

QString HMTool::getServerURL()
{
    const kit::Settings& settings = kit::Settings::shared();
    // The host is looked up on every call, so a change in the settings takes effect on the next
    // address built.
    return HMToolDetail::baseAddress(settings.string(s_production ? QStringLiteral("http.productionHost")
                                                                   : QStringLiteral("http.testHost")));
}

int HMTool::getCurrentNetWork()
{
    switch (kit::Reachability::shared().status()) {
    case kit::Reachability::NotReachable:
        return NetWorkNone;
    case kit::Reachability::ReachableViaWiFi:
        return NetWorkWiFi;
    case kit::Reachability::ReachableViaWWAN:
        return NetWork4G;
    case kit::Reachability::Unknown:
        // Unknown drops out of the switch to the NetWorkUnknown (-1) return below.
        break;
    }
    return NetWorkUnknown;
}

bool HMTool::isHasNetWork()
{
    // Both -1 (unknown) and 0 (none) count as no network. getCurrentNetWork yields only -1, 0, 1
    // and 4, so 2G and 3G are never seen here.
    return getCurrentNetWork() > 0;
}

bool HMTool::isEmpty(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    QString text;
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        text = value.toString();
        break;
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QStringList:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonObject:
        // Containers count as non-empty even when they hold nothing.
        return false;
    default:
        // Types with no text form are treated as non-empty.
        if (!value.canConvert<QString>())
            return false;
        text = value.toString();
        break;
    }
    // Only the blank test trims. The null markers are compared untrimmed, so " (null)" is neither
    // blank nor matched, and the call returns false.
    return text.trimmed().isEmpty() || text == QLatin1String("(null)") || text == QLatin1String("(null)(null)")
        || text == QLatin1String("<null>");
}

bool HMTool::validateMobile(const QString& text)
{
    if (isEmpty(text))
        return false;
    // "13812345678" matches; "12812345678" fails on its second digit, and a twelfth digit fails
    // the $ anchor.
    static const QRegularExpression pattern(QStringLiteral("^1((3|5|7|8)\\d)\\d{8}$"));
    return pattern.match(text).hasMatch();
}

bool HMTool::isValidateEmail(const QString& text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}")));
    QString email = text;
    email.replace(QChar(0xFF20), QLatin1Char('@'));
    return pattern.match(email).hasMatch();
}

QString HMTool::md5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

int HMTool::calculateCharacterLength(const QString& text)
{
    int length = 0;
    for (const QChar c : text)
        length += c.unicode() > 127 ? 2 : 1;
    return length;
}

int HMTool::calculateCharacterLengthForAres(const QString& text)
{
    return int(text.size());
}

QImage HMTool::thumbnailWithImageWithoutScale(const QImage& image, const QSizeF& size)
{
    if (image.isNull())
        return {};
    // qMax(1, ...) keeps the canvas at least 1 by 1 for a zero or near-zero size.
    const QSize target(qMax(1, qRound(size.width())), qMax(1, qRound(size.height())));
    QImage out(target, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    const qreal imageRatio = qreal(image.width()) / image.height();
    const qreal targetRatio = size.width() / size.height();
    QRectF rect;
    // Letterboxes or pillarboxes the picture. A 200×100 image into 100×100 has image ratio 2, so h
    // = 50 and the picture fills (0, 25, 100, 50).
    if (targetRatio <= imageRatio) {
        const qreal h = size.width() / imageRatio;
        rect = QRectF(0, (size.height() - h) / 2, size.width(), h);
    } else {
        const qreal w = size.height() * imageRatio;
        rect = QRectF((size.width() - w) / 2, 0, w, size.height());
    }
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect, image);
    return out;
}

QString HMTool::operationImgURL(const QString& urlTemplate, const QSizeF& size)
{
    QString url = urlTemplate;
    // "%0.f" prints no decimals, so a width of 37.5 gives 75; with "$w$x$h$" and a size of 50×30
    // the result is "100x60".
    url.replace(QLatin1String("$w$"), QString::asprintf("%0.f", size.width() * 2));
    url.replace(QLatin1String("$h$"), QString::asprintf("%0.f", size.height() * 2));
    url.remove(QLatin1Char('@'));
    return url;
}

QString HMTool::getCurrentTimeWithMillisecond()
{
    // The milliseconds follow a colon, not a dot.
    return getCurrentTimeWithMillisecond(QStringLiteral("yyyy-MM-dd HH:mm:ss:SSS"));
}

QString HMTool::getCurrentTimeWithMillisecond(const QString& pattern)
{
    return HMToolDetail::formatDate(double(QDateTime::currentMSecsSinceEpoch()), pattern);
}

QString HMTool::getDateStringWithDate(const QVariant& seconds, const QString& pattern)
{
    // Fractional seconds are dropped before scaling, so "1.5" and 1.5 both become 1000 ms.
    return HMToolDetail::formatDate(double(HMToolDetail::integerValue(seconds)) * 1000.0, pattern);
}

QString HMTool::getTimeString(double milliseconds)
{
    return HMToolDetail::formatDate(milliseconds, QStringLiteral("yyyyMMdd"));
}

QString HMTool::TimeformatFromSeconds(const QVariant& seconds)
{
    const qint64 s = HMToolDetail::integerValue(seconds);
    const qint64 hours = s / 3600;
    // 3725 s gives hours 1 and minutes 2, so "01小时02分钟". Leftover seconds are dropped when minutes
    // are non-zero, so 90 s gives "01分钟".
    const qint64 minutes = s % 3600 / 60;
    const QString h = QString::asprintf("%02d", int(hours));
    QString m = QString::asprintf("%02d", int(minutes));
    // When only seconds remain under a whole minute, m becomes an unpadded "1": 30 s gives "1分钟",
    // and 3630 s gives "01小时1分钟". A whole 3600 s keeps "00".
    if (s % 60 > 0 && minutes == 0)
        m = QStringLiteral("1");
    if (hours != 0)
        return QStringLiteral("%1小时%2分钟").arg(h, m);
    return QStringLiteral("%1分钟").arg(m);
}

QString HMTool::getDeviceVersion()
{
    struct utsname info {};
    // A failing uname gives an empty string, which both lookup tables below return unchanged or as
    // empty.
    if (uname(&info) != 0)
        return {};
    return QString::fromLatin1(info.machine);
}

QString HMTool::platformString()
{
    return platformString(getDeviceVersion());
}

QString HMTool::platformString(const QString& identifier)
{
    static const QHash<QString, QString> names{
        {"iPhone1,1", "iPhone 1G"},
        {"iPhone1,2", "iPhone 3G"},
        {"iPhone2,1", "iPhone 3GS"},
        {"iPhone3,1", "iPhone 4"},
        {"iPhone3,2", "Verizon iPhone 4"},
        {"iPhone3,3", "iPhone 4 (CDMA)"},
        {"iPhone4,1", "iPhone 4s"},
        {"iPhone5,1", "iPhone 5 (GSM/WCDMA)"},
        {"iPhone4,2", "iPhone 5 (CDMA)"},
        {"iPhone6,1", "iPhone 5s"},
        {"iPhone7,1", "iPhone 6 plus"},
        {"iPod1,1", "iPod Touch 1G"},
        {"iPod2,1", "iPod Touch 2G"},
        {"iPod3,1", "iPod Touch 3G"},
        {"iPod4,1", "iPod Touch 4G"},
        {"iPod5,1", "iPod Touch 5G"},
        {"iPad1,1", "iPad"},
        {"iPad2,1", "iPad 2 (WiFi)"},
        {"iPad2,2", "iPad 2 (GSM)"},
        {"iPad2,3", "iPad 2 (CDMA)"},
        {"iPad2,4", "iPad 2 New"},
        {"iPad2,5", "iPad Mini (WiFi)"},
        {"iPad3,1", "iPad 3 (WiFi)"},
        {"iPad3,2", "iPad 3 (CDMA)"},
        {"iPad3,3", "iPad 3 (GSM)"},
        {"iPad3,4", "iPad 4 (WiFi)"},
        {"i386", "Simulator"},
        {"x86_64", "Simulator"},
    };
    // An unknown identifier is returned as it is.
    return names.value(identifier, identifier);
}

QString HMTool::getCurrentDeviceMachine()
{
    return getCurrentDeviceMachine(getDeviceVersion());
}

QString HMTool::getCurrentDeviceMachine(const QString& identifier)
{
    static const QHash<QString, QString> classes{
        {"iPhone3,1", "iP4"}, {"iPhone3,2", "iP4"}, {"iPhone3,3", "iP4"}, {"iPhone4,1", "iP4"},
        {"iPhone6,1", "iP5"}, {"iPhone4,2", "iP5"}, {"iPhone5,1", "iP5"}, {"i386", "iP5"},
        {"x86_64", "iP5"},    {"iPhone7,1", "iP6+"}, {"iPhone7,2", "iP6"},
    };
    // An unknown identifier gives an empty QString.
    return classes.value(identifier);
}

QString HMTool::getUUID()
{
    // Upper-case hexadecimal, 36 characters with hyphens.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

kit::ViewController* HMTool::hasViewController(const QMetaObject& cls, kit::ViewController* controller)
{
    // A null controller, or one outside a navigation stack, gives nullptr.
    kit::NavigationController* navigation = controller ? controller->navigationController() : nullptr;
    if (!navigation)
        return nullptr;
    for (kit::ViewController* screen : navigation->viewControllers())
        if (screen && qstrcmp(screen->metaObject()->className(), cls.className()) == 0)
            return screen;
    return nullptr;
}

void HMTool::hideKeyBoard()
{
    kit::Keyboard& keyboard = kit::Keyboard::shared();
    // Does nothing when no view holds the keyboard.
    if (kit::View* responder = keyboard.firstResponder())
        keyboard.resignFirstResponder(responder);
}

void HMTool::showAlert(const QString& message)
{
    // No pointer to the alert is kept here after it is shown.
    auto* alert = new kit::AlertView(QString(), message, QStringLiteral("确定"));
    alert->show();
}

void HMTool::saveToUsrDefaultValue(const QVariant&, const QString&) {}
