#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

class QObject;
struct QMetaObject;
class ZVGift;
namespace kit {
class Label;
class View;
class ViewController;
}

// The application's toolbox: banners, two-button alerts, coin amounts, the device id, level and gift
// pictures of the configuration, dates, birthdays, layout sizes and small random helpers. Main thread only;
// the lookups read the session and configuration of the installed SessionProvider at the moment of the call.
class Tools {
public:
    // Banner types.
    enum MessageType { Message = 0, Warning = 1, Error = 2, Success = 3 };

    // The views behind the banners, the alerts and the return to the login screen; the application installs
    // them at launch (setPresenters). Without them a banner is only logged, no alert shows and nothing
    // returns to the login screen.
    struct Presenters {
        std::function<void(const QString& title, const QString& subTitle, int type, double duration)> banner;
        // Takes the banner shown away when it has that title.
        std::function<void(const QString& title)> hideBanner;
        // The alert shown (nullptr when none could be shown).
        std::function<kit::View*(const QString& title, const QString& message, const QString& cancelButtonTitle,
                                 std::function<void()> cancelButtonBlock, const QString& doButtonTitle,
                                 std::function<void()> doButtonBlock)>
            alert;
        // Takes an alert that alert() showed away without running a button's closure.
        std::function<void(kit::View* alert)> closeAlert;
        std::function<void()> loginScreen;
    };
    static void setPresenters(Presenters presenters);

    // A banner at the top of the root screen of the key window, or of the screen it presents. A duration of
    // 0 leaves the display time to the banner (longer for a taller banner). The user dismisses it with a
    // tap or a swipe.
    static void showMessageWithTitle(const QString& title, const QString& subTitle, int type);
    static void showMessageWithTitle(const QString& title, const QString& subTitle, int type, double duration);
    // Takes the banner shown away before its time when its title is this one (a state it announced is over);
    // any other banner stays.
    static void hideMessageWithTitle(const QString& title);

    // A modal two-button alert: the cancel button first (when cancelButtonTitle is not empty), then the
    // action button (when doButtonTitle is not empty). Either button runs its closure and closes the alert.
    // Returns the alert shown, or nullptr when none could be shown.
    static kit::View* showAlert(const QString& title, const QString& message, const QString& cancelButtonTitle,
                                std::function<void()> cancelButtonBlock, const QString& doButtonTitle,
                                std::function<void()> doButtonBlock);
    // Takes an alert that showAlert returned away, as if it had never been answered: no closure runs (what it
    // asked about has been settled otherwise). Nothing for an alert that has gone.
    static void closeAlert(kit::View* alert);
    // Makes the login screen the key window's root (a session that ended, a user sent back to log in).
    static void showLoginScreen();

    // 9999 -> "9999", 123456 -> "12.345万", 10^8 -> "1亿", 10^12 -> "1万亿" (three decimals at most, cut), with
    // a decimal point and Latin digits whatever the system's locale: "8,652万" would read as a thousand times it.
    static QString formattedCoinString(qint64 amount);
    // A yuan amount as the wallet writes it, with two decimals: "1100" -> "1100.00", "12.5" -> "12.50";
    // "0.00" for a text that is no number (none, empty).
    static QString yuanWithTwoDecimals(const QString& amount);

    // The device id kept under "zuvin_uuid_saving_string" (made and stored on first use).
    static QString getUUID();
    static QString getNewUUID();
    static QString getVersion();
    static QString getBuild();
    static QString getPhoneName();

    static bool isValidateMobile(const QString& mobile);

    // Level and gift pictures of the configuration, with the session's res_url before relative paths.
    static QString showLevelImageWithName(const QString& level);
    static QString showLeveName(const QString& level);
    static QString chooseGiftImg(const QString& giftId);   // empty when no gift matches
    static ZVGift* giftWithID(qint64 giftId);              // nullptr when no gift matches

    // Unix seconds (number or numeric text) formatted with a date pattern in local time, in Latin digits whatever
    // the system's locale.
    static QString getDateStringWithDate(const QVariant& seconds, const QString& dateFormat);
    // "时长:01小时02分钟05秒" for 3725.
    static QString getTimeStrWithTimeInterval(qint64 seconds);
    static bool isCurrentDay(const std::optional<QDateTime>& date);
    // The day ages and the latest pickable date count from: the local date, or the day setToday() fixed
    // (the screenshot mode fixes one, so that its pictures are the same on every day).
    static QDate today();
    // Fixes today() (an invalid date lets it follow the local date again); returns the day fixed before.
    static QDate setToday(const QDate& date);
    // Age in whole years on today() of a "yyyy-MM-dd" birthday; none for a text that is not such a date.
    static std::optional<int> ageFromBirthday(const QString& birthday);
    static QString constellationWithBirthday(const QString& birthday);
    static QString constellationWithMonth(int month, int day);

    // Height of a room's game area from the screen width: 375 -> 200, 414 -> 215, others 175.
    static double getGameAreaHeight();
    static double getGameAreaHeight(double screenWidth);

    static void shakeView(kit::View* view);
    static QPointF centerOfView(const kit::View* view);
    static QPointF pointFromRect(const QRectF& rect);
    // Makes the label one line and gives the size its text needs (unlimited width, the label's height).
    static QSizeF expectedSizeLabel(kit::Label* label);
    // The first object after `selfs` in its responder chain (superviews, then the screens that own them)
    // that is of class `cls` or derives from it.
    static QObject* findResponder(const QMetaObject* cls, QObject* selfs);
    template <class T>
    static T* findResponder(QObject* selfs) { return static_cast<T*>(findResponder(&T::staticMetaObject, selfs)); }
    // The object a nib of that name would hold first: the view or screen registered under that class name
    // (kit::LayoutRegistry); nullptr when none is registered.
    static QObject* loadFirstNibWithName(const QString& name);
    static void openSettingApp();

    static QVariant random(const QVariantList& array);
    static QVariantList shuffleArray(const QVariantList& array);
    static float randomFloatFromMin(float min, float max);

    // One character per line (characters are code points; a surrogate pair stays whole).
    static QString newLineWords(const QString& text);
};
