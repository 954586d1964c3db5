/*
 * Implements the toolbox as helpers plus two pieces of shared state: the installed Presenters and
 * a pinned date. Banner, alert and login-screen calls only forward to the installed closures,
 * logging or returning nullptr when one is missing, so setPresenters must run first. Level and
 * gift lookups go through SessionProvider on every call and compare ids with a lenient integer
 * reader. The age helper counts from today(), which setToday can pin. The rest format coins and
 * dates, keep the device id in user defaults, walk views and screens, and draw from the global
 * random generator.
 */
#include "Utils/Tools.h"
#include "App/Model/ConfigModel.h"
#include "Login/Model/LoginModel.h"
#include "Utils/KXLogger.h"
#include "Utils/SessionProvider.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>
#include <utility>

#include "kit/Animation.h"
#include "kit/Application.h"
#include "kit/Label.h"
#include "kit/LayoutRegistry.h"
#include "kit/UserDefaults.h"
#include "kit/View.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

namespace ToolsDetail {

const char* const kUUIDKey = "zuvin_uuid_saving_string";
const char* const kShortVersion = "1.3.0";
const char* const kBuildVersion = "130";
// The day setToday() fixed; invalid while today() follows the local date.
QDate g_today;

// The integer value of a text as the level and gift lookups read it: leading white space, an optional
// sign and the leading digits; 0 when there are none.
qint64 intValue(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 v = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // The test runs before multiplying: above (max-9)/10, v*10+9 could exceed qint64, so the
        // result saturates at the limit of its sign. Examples: "+12x" gives 12, "  -7" gives -7,
        // "abc" gives 0.
        if (v > (std::numeric_limits<qint64>::max() - 9) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        v = v * 10 + (text[i].unicode() - u'0');
    }
    return negative ? -v : v;
}

QString resURL()
{
    const LoginModel* session = SessionProvider::session();
    return session ? session->res_url : QString();
}

const ConfigModel* config()
{
    return SessionProvider::configuration();
}

// The screen whose root view is `view`, searched among the key window's screens.
kit::ViewController* controllerOfView(const kit::View* view, kit::ViewController* from)
{
    if (!from)
        return nullptr;
    // isViewLoaded is tested first, so the search never calls view() on a screen whose view is not
    // loaded.
    if (from->isViewLoaded() && from->view() == view)
        return from;
    for (kit::ViewController* child : from->childViewControllers())
        if (kit::ViewController* found = controllerOfView(view, child))
            return found;
    // The presented screen is searched last, after the whole child tree, recursing down the
    // presentation chain.
    return controllerOfView(view, from->presentedViewController());
}

Tools::Presenters& presenters()
{
    // Until setPresenters runs, every closure here is empty.
    static Tools::Presenters installed;
    return installed;
}

// 5 gives "0" + "5" = "05"; 123 gives "12" + "3" = "123".
QString twoDigits(qint64 v)
{
    // Tens then units, as the duration text writes them (the tens may have more than one digit).
    return QString::number(v / 10) + QString::number(v % 10);
}

} // namespace ToolsDetail

// ---- banners and alerts ---------------------------------------------------------------------------------

void Tools::showMessageWithTitle(const QString& title, const QString& subTitle, int type)
{
    showMessageWithTitle(title, subTitle, type, 0);
}

void Tools::showMessageWithTitle(const QString& title, const QString& subTitle, int type, double duration)
{
    // Copies: a presenter may install others while it runs.
    const auto banner = ToolsDetail::presenters().banner;
    if (!banner) {
        KXLogger::warn(QStringLiteral("Tools | banner without a presenter | %1").arg(title));
        return;
    }
    banner(title, subTitle, type, duration);
}

void Tools::hideMessageWithTitle(const QString& title)
{
    const auto hide = ToolsDetail::presenters().hideBanner;
    if (hide)
        hide(title);
}

kit::View* Tools::showAlert(const QString& title, const QString& message, const QString& cancelButtonTitle,
                            std::function<void()> cancelButtonBlock, const QString& doButtonTitle,
                            std::function<void()> doButtonBlock)
{
    const auto alert = ToolsDetail::presenters().alert;
    if (!alert) {
        KXLogger::warn(QStringLiteral("Tools | alert without a presenter | %1").arg(title));
        return nullptr;
    }
    // The closures move into the presenter. The pointer it returns is what closeAlert later
    // expects.
    return alert(title, message, cancelButtonTitle, std::move(cancelButtonBlock), doButtonTitle,
                 std::move(doButtonBlock));
}

void Tools::closeAlert(kit::View* alert)
{
    const auto close = ToolsDetail::presenters().closeAlert;
    // A null alert, as showAlert returns without a presenter, is ignored.
    if (alert && close)
        close(alert);
}

void Tools::showLoginScreen()
{
    const auto loginScreen = ToolsDetail::presenters().loginScreen;
    if (loginScreen)
        loginScreen();
    else
        KXLogger::warn(QStringLiteral("Tools | login screen without a presenter"));
}

void Tools::setPresenters(Presenters presenters)
{
    // All five closures are replaced at once. A member left empty in the new set turns that
    // presenter off.
    ToolsDetail::presenters() = std::move(presenters);
}

// ---- coins ----------------------------------------------------------------------------------------------

QString Tools::yuanWithTwoDecimals(const QString& amount)
{
    bool ok = false;
    const double yuan = amount.trimmed().toDouble(&ok);
    // A failed parse gives 0.0, so "" and "abc" yield "0.00". The 'f' format with precision 2
    // gives "3.14159" -> "3.14".
    return QString::number(ok ? yuan : 0.0, 'f', 2);
}

QString Tools::formattedCoinString(qint64 amount)
{
    // Negative amounts also take this branch and print unscaled.
    if (amount < 10000)
        return QString::number(amount);
    // Exact integer arithmetic: the quotient by 10^4, 10^8 or 10^12, cut to thousandths.
    qint64 divisor = 10000;
    QString unit = QStringLiteral("万");
    // The nested tests pick the unit: a quotient by 10^4 of at least 10^4 means at least 10^8, and
    // the same step again means 10^12.
    if (amount / 10000 >= 10000) {
        divisor = 100000000;
        unit = QStringLiteral("亿");
        if (amount / 100000000 >= 10000) {
            divisor = 1000000000000LL;
            unit = QStringLiteral("万亿");
        }
    }
    // divisor/1000 scales to thousandths of the unit. 123456 / 10 = 12345 thousandths, which is 12
    // whole and fraction 345. 105000 gives 10500, so "10.5万" after the zeros are chopped. 150000
    // gives 15000, fraction 0, so "15万".
    const qint64 thousandths = amount / (divisor / 1000);
    QString text = QString::number(thousandths / 1000);
    qint64 fraction = thousandths % 1000;
    if (fraction) {
        // Padding to three digits before chopping keeps place value: a fraction of 5 becomes
        // "005", so 12005 thousandths read "12.005", not "12.5".
        QString digits = QStringLiteral("%1").arg(fraction, 3, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return text + unit;
}

// ---- device ---------------------------------------------------------------------------------------------

QString Tools::getUUID()
{
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    const QString stored = defaults.stringForKey(QLatin1String(ToolsDetail::kUUIDKey));
    // An empty stored text counts as absent, and a fresh id replaces it.
    if (!stored.isEmpty())
        return stored;
    const QString fresh = getNewUUID();
    defaults.setObject(fresh, QLatin1String(ToolsDetail::kUUIDKey));
    defaults.synchronize();
    return fresh;
}

QString Tools::getNewUUID()
{
    // Uppercase hex in the usual 8-4-4-4-12 groups, without braces.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString Tools::getVersion()
{
    return QString::fromLatin1(ToolsDetail::kShortVersion);
}

QString Tools::getBuild()
{
    return QString::fromLatin1(ToolsDetail::kBuildVersion);
}

QString Tools::getPhoneName()
{
    return QSysInfo::machineHostName();
}

bool Tools::isValidateMobile(const QString& mobile)
{
    // The pattern is compiled once and anchored at both ends: exactly eleven digits, a leading 1,
    // then a second and third digit from the listed ranges.
    static const QRegularExpression kMobile(
        QStringLiteral("^1(3[0-9]|4[57]|5[0-35-9]|7[05-9]|8[0-9])[0-9]{8}$"));
    return kMobile.match(mobile).hasMatch();
}

// ---- configuration pictures -----------------------------------------------------------------------------

QString Tools::showLevelImageWithName(const QString& level)
{
    const ConfigModel* cfg = ToolsDetail::config();
    // A level containing "http" is taken as a full address and returned as it is. Without a
    // configuration the input also comes back unchanged.
    if (!cfg || level.contains(QLatin1String("http")))
        return level;
    // Levels compare as integers through intValue, so "05" matches a row level "5". The first
    // matching row wins.
    const qint64 wanted = ToolsDetail::intValue(level);
    for (const UserLevel* row : cfg->level_list)
        if (row && ToolsDetail::intValue(row->level) == wanted)
            return ToolsDetail::resURL() + row->icon;
    return level;
}

QString Tools::showLeveName(const QString& level)
{
    if (const ConfigModel* cfg = ToolsDetail::config()) {
        const qint64 wanted = ToolsDetail::intValue(level);
        for (const UserLevel* row : cfg->level_list)
            if (row && ToolsDetail::intValue(row->level) == wanted)
                return row->name;
    }
    // "**" when there is no configuration or no row matches.
    return QStringLiteral("**");
}

QString Tools::chooseGiftImg(const QString& giftId)
{
    if (const ConfigModel* cfg = ToolsDetail::config()) {
        const qint64 wanted = ToolsDetail::intValue(giftId);
        for (const ZVGift* gift : cfg->gift_list)
            if (gift && gift->gift_id == wanted)
                return giftId.contains(QLatin1String("http")) ? giftId : ToolsDetail::resURL() + gift->gift_icon;
    }
    return {};
}

ZVGift* Tools::giftWithID(qint64 giftId)
{
    // The pointer returned is the configuration's own list entry, not a copy.
    if (const ConfigModel* cfg = ToolsDetail::config())
        for (ZVGift* gift : cfg->gift_list)
            if (gift && gift->gift_id == giftId)
                return gift;
    return nullptr;
}

// ---- dates ----------------------------------------------------------------------------------------------

QString Tools::getDateStringWithDate(const QVariant& seconds, const QString& dateFormat)
{
    // A string goes through intValue, so "12abc" reads 12. Other types use toLongLong, which
    // yields 0 for a value it cannot convert.
    const qint64 secs = seconds.typeId() == QMetaType::QString ? ToolsDetail::intValue(seconds.toString())
                                                                : seconds.toLongLong();
    return QLocale::c().toString(QDateTime::fromSecsSinceEpoch(secs), dateFormat);
}

QString Tools::getTimeStrWithTimeInterval(qint64 seconds)
{
    // Hours do not wrap at 24: 90000 seconds gives 25, 0 and 0, so "时长:25小时00分钟00秒".
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds % 3600 / 60;
    const qint64 secs = seconds % 60;
    return QStringLiteral("时长:") + ToolsDetail::twoDigits(hours) + QStringLiteral("小时")
        + ToolsDetail::twoDigits(minutes) + QStringLiteral("分钟") + ToolsDetail::twoDigits(secs)
        + QStringLiteral("秒");
}

bool Tools::isCurrentDay(const std::optional<QDateTime>& date)
{
    // An empty optional or an invalid date-time never counts as the current day.
    if (!date || !date->isValid())
        return false;
    // The comparison uses the real local date, not today(), so setToday has no effect on it.
    return date->toLocalTime().date() == QDate::currentDate();
}

QDate Tools::today()
{
    return ToolsDetail::g_today.isValid() ? ToolsDetail::g_today : QDate::currentDate();
}

QDate Tools::setToday(const QDate& date)
{
    // std::exchange stores the new day and hands back the old one, so a caller can restore it
    // afterwards.
    return std::exchange(ToolsDetail::g_today, date);
}

std::optional<int> Tools::ageFromBirthday(const QString& birthday)
{
    const QDate birth = QDate::fromString(birthday, QStringLiteral("yyyy-MM-dd"));
    if (!birth.isValid())
        return std::nullopt;
    const QDate today = Tools::today();
    int age = today.year() - birth.year();
    // The birthday has not come yet this year. Born on day 15 of month 6 and checked on day 14 of
    // month 6, 24 years on, gives 24 - 1 = 23.
    if (birth.month() > today.month() || (birth.month() == today.month() && birth.day() > today.day()))
        --age;
    return age;
}

QString Tools::constellationWithBirthday(const QString& birthday)
{
    const QDate birth = QDate::fromString(birthday, QStringLiteral("yyyy-MM-dd"));
    // An unparsable birthday is passed on as month 0, day 0, which yields the first error text.
    if (!birth.isValid())
        return constellationWithMonth(0, 0);
    return constellationWithMonth(birth.month(), birth.day());
}

QString Tools::constellationWithMonth(int month, int day)
{
    // The three error texts differ in their count of '!': out of range, February 30 or 31, and a
    // 31st in a 30-day month. February 29 passes.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return QStringLiteral("错误日期格式!");
    if (month == 2 && day >= 30)
        return QStringLiteral("错误日期格式!!");
    if ((month == 4 || month == 6 || month == 9 || month == 11) && day == 31)
        return QStringLiteral("错误日期格式!!!");
    // Each digit plus 19 is the day of that month on which the next sign begins. Before it, the
    // sign at index month-1 applies; from it, the sign at index month. Names are two characters
    // each, and the first sign is repeated at the end so the late days of month 12 reach index 12.
    static const char kFirstDays[] = "102123444543";
    static const QString kNames = QStringLiteral("魔羯水瓶双鱼白羊金牛双子巨蟹狮子处女天秤天蝎射手魔羯");
    const int firstDay = (kFirstDays[month - 1] - '0') + 19;
    const int index = day < firstDay ? month - 1 : month;
    return kNames.mid(index * 2, 2) + QStringLiteral("座");
}

// ---- layout ---------------------------------------------------------------------------------------------

double Tools::getGameAreaHeight()
{
    return getGameAreaHeight(kit::Application::shared().screenSize().width());
}

double Tools::getGameAreaHeight(double screenWidth)
{
    // Widths are compared exactly. Any other width, including a fractional one near these, gets
    // 175.
    if (screenWidth == 375)
        return 200;
    if (screenWidth == 414)
        return 215;
    return 175;
}

void Tools::shakeView(kit::View* view)
{
    if (!view)
        return;
    // The view jumps to -4 at once. The animation then swings between -4 and 4 for 0.07 s per leg,
    // autoreversing, repeated twice.
    view->setTransformTranslation(-4, 0);
    auto* shake = new kit::BasicAnimation;
    shake->keyPath = QStringLiteral("transform.translation.x");
    shake->from = -4.0;
    shake->to = 4.0;
    shake->duration = 0.07;
    shake->repeatCount = 2;
    shake->autoreverses = true;
    QPointer<kit::View> target(view);
    // The QPointer skips the reset if the view was destroyed before the shake finished. The
    // closing 0.05 s animation clears the transform from wherever it currently is.
    shake->completion = [target](bool) {
        if (!target)
            return;
        kit::View::animate(0.05, [target] { target->setLayerTransform(kit::ViewTransform()); }, {}, 0,
                           kit::View::AnimationOptionBeginFromCurrentState);
    };
    view->addAnimation(shake, QStringLiteral("shake"));
}

QPointF Tools::centerOfView(const kit::View* view)
{
    if (!view)
        return {};
    const QRectF f = view->frame();
    // Only the frame's size is used, so the point is in the view's own coordinates and the origin
    // plays no part.
    return QPointF(f.width() / 2, f.height() / 2);
}

QPointF Tools::pointFromRect(const QRectF& rect)
{
    return QPointF(rect.x() + rect.width() / 2, rect.y() + rect.height() / 2);
}

QSizeF Tools::expectedSizeLabel(kit::Label* label)
{
    if (!label)
        return {};
    // The label stays one line after this call.
    label->setNumberOfLines(1);
    // An unbounded width keeps the text from wrapping, while the height stays the label's.
    return label->sizeThatFits(QSizeF(std::numeric_limits<qreal>::max(), label->height()));
}

QObject* Tools::findResponder(const QMetaObject* cls, QObject* selfs)
{
    if (!cls || !selfs)
        return nullptr;
    // The chain: a view's superviews; a screen's root view leads to its screen, a screen to its parent
    // screen or the screen presenting it; the last link is the window.
    auto next = [](QObject* o) -> QObject* {
        // A view first yields the screen whose root view it is, searched from its window's root
        // screen. Otherwise it yields its superview.
        if (auto* view = qobject_cast<kit::View*>(o)) {
            kit::Window* window = view->window();
            if (kit::ViewController* vc = ToolsDetail::controllerOfView(view, window ? window->rootViewController() : nullptr))
                return vc;
            return view->superview();
        }
        if (auto* vc = qobject_cast<kit::ViewController*>(o)) {
            if (vc->parentViewController())
                return vc->parentViewController();
            if (vc->presentingViewController())
                return vc->presentingViewController();
            // A screen with neither parent nor presenter leads to its view's window. An unloaded
            // view ends the chain.
            return vc->isViewLoaded() ? vc->view()->window() : nullptr;
        }
        // Any other object walks its Qt parent.
        return o->parent();
    };
    // The walk starts at the object after selfs, so selfs itself never matches. It ends when a
    // step returns nullptr.
    for (QObject* o = next(selfs); o; o = next(o))
        if (o->metaObject()->inherits(cls))
            return o;
    return nullptr;
}

QObject* Tools::loadFirstNibWithName(const QString& name)
{
    return kit::LayoutRegistry::create(name);
}

void Tools::openSettingApp()
{
    kit::Application::shared().openURL(QUrl(QStringLiteral("app-settings:")));
}

// ---- random ---------------------------------------------------------------------------------------------

QVariant Tools::random(const QVariantList& array)
{
    if (array.isEmpty())
        return {};
    // bounded(n) is uniform in [0, n), so every element is equally likely. An empty list gives an
    // invalid QVariant.
    return array.at(int(QRandomGenerator::global()->bounded(quint32(array.size()))));
}

QVariantList Tools::shuffleArray(const QVariantList& array)
{
    QVariantList out = array;
    const int n = int(out.size());
    // Fisher–Yates: each position i swaps with a uniform pick from i to n-1, and the last position
    // needs no pick. Lists of 0 or 1 come back unchanged.
    for (int i = 0; i + 1 < n; ++i) {
        const int j = i + int(QRandomGenerator::global()->bounded(quint32(n - i)));
        out.swapItemsAt(i, j);
    }
    return out;
}

float Tools::randomFloatFromMin(float min, float max)
{
    // generate() modulo 2^31-1, divided by 2^31-1, gives r in [0, 1). The result runs from min up
    // to just below max, computed in double and then narrowed to float.
    const double r = double(QRandomGenerator::global()->generate() % 2147483647u) / 2147483647.0;
    return float(min + (double(max) - double(min)) * r);
}

QString Tools::newLineWords(const QString& text)
{
    QStringList characters;
    // toUcs4 merges surrogate pairs into single code points, so such a character stays on one
    // line. An empty text gives an empty result.
    const QList<uint> codePoints = text.toUcs4();
    characters.reserve(codePoints.size());
    for (uint cp : codePoints)
        characters.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1));
    return characters.join(u'\n');
}
