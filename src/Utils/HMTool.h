#pragma once
#include <QImage>
#include <QMetaObject>
#include <QSizeF>
#include <QString>
#include <QVariant>

namespace kit {
class ViewController;
}

// Class routines of the HTTP layer and the account screens: the API base address and the switch between the
// production and the test server, the network test that gates requests, emptiness and format tests of user
// input, an MD5 digest, picture helpers, time texts and the device model. Main thread only.
class HMTool {
public:
    // Posted at every change of reachability (the data centre publishes them); the object is one of the
    // two texts after it.
    static inline const QString kNetworkStatusChange = QStringLiteral("NETWORK_STATUS_CHANGE");
    static inline const QString kNetworkReachable = QStringLiteral("NETWORK_STATUS_CHANGE_REACHABLE");
    static inline const QString kNetworkNotReachable = QStringLiteral("NETWORK_STATUS_CHANGE_NO_REACHABLE");

    // Network classes of getCurrentNetWork().
    enum NetWork { NetWorkUnknown = -1, NetWorkNone = 0, NetWorkWiFi = 1, NetWork2G = 2, NetWork3G = 3, NetWork4G = 4 };

    // Chooses the API server: the production host (settings "http.productionHost") or the test host
    // ("http.testHost", which carries its port).
    static void switchServerForMy(bool production);
    // The API base address, "http://" + the chosen server's configured host + "/ClientApi/", read from the
    // settings at each call; the production host until a switch chooses (so a request made early in the
    // launch, before its step chose the server, still reaches the configured host).
    static QString getServerURL();

    // The network class of the machine's current link: none, Wi-Fi (any non-cellular link), 4G for a
    // cellular link (its generation cannot be told here), unknown while reachability is unknown.
    static int getCurrentNetWork();
    // True for the classes 1 to 4.
    static bool isHasNetWork();

    // True for nothing, a null value, a text that is empty after trimming white space and line breaks, and
    // the texts "(null)", "(null)(null)" and "<null>"; other values are judged by their text form (a
    // number is never empty, nor is a list, a map or an object).
    static bool isEmpty(const QVariant& value);
    // Not empty and "1", then 3, 5, 7 or 8, then nine more digits.
    static bool validateMobile(const QString& text);
    // A full-width at sign counts as "@"; then the whole text must be an e-mail address.
    static bool isValidateEmail(const QString& text);
    // MD5 of the UTF-8 bytes, 32 lower-case hexadecimal digits.
    static QString md5(const QString& text);
    // Display width: UTF-16 code units, those above 127 counted twice.
    static int calculateCharacterLength(const QString& text);
    // UTF-16 code units.
    static int calculateCharacterLengthForAres(const QString& text);

    // The picture fitted into size (scale 1, transparent around it, centred); a null image for none.
    static QImage thumbnailWithImageWithoutScale(const QImage& image, const QSizeF& size);
    // The template with "$w$" and "$h$" replaced by twice the width and height (no decimals) and every "@"
    // removed.
    static QString operationImgURL(const QString& urlTemplate, const QSizeF& size);

    // Now as "yyyy-MM-dd HH:mm:ss:SSS", or in the given date-format pattern (LDML patterns, as the phone's
    // date formatter reads them), in the local time zone. Dates are written in Latin digits (and English names)
    // whatever the system's locale.
    static QString getCurrentTimeWithMillisecond();
    static QString getCurrentTimeWithMillisecond(const QString& pattern);
    // Unix seconds (number or numeric text, whole seconds) formatted with the pattern in the local time zone.
    static QString getDateStringWithDate(const QVariant& seconds, const QString& pattern);
    // Milliseconds since 1970 as the local date "yyyyMMdd".
    static QString getTimeString(double milliseconds);
    // A duration: "%@小时%@分钟" with hours, or "%@分钟"; see the definition for the rounding of minutes.
    static QString TimeformatFromSeconds(const QVariant& seconds);

    // The machine's hardware identifier ("x86_64" on a desktop).
    static QString getDeviceVersion();
    // Marketing name of a model identifier (the identifier itself when unknown).
    static QString platformString();
    static QString platformString(const QString& identifier);
    // Screen class of a model: "iP4", "iP5", "iP6", "iP6+" or empty.
    static QString getCurrentDeviceMachine();
    static QString getCurrentDeviceMachine(const QString& identifier);
    // A fresh random UUID text with hyphens.
    static QString getUUID();

    // The first screen of exactly that class in the navigation stack of controller, bottom first.
    static kit::ViewController* hasViewController(const QMetaObject& cls, kit::ViewController* controller);
    // Makes whatever holds the keyboard give it up.
    static void hideKeyBoard();
    // A system alert without title: the message and one button "确定".
    static void showAlert(const QString& message);
    // Does nothing.
    static void saveToUsrDefaultValue(const QVariant& value, const QString& key);

private:
    static bool s_production;
};
