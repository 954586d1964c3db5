/*
 * Keeps two process-wide tables of factories in a function-local static, so they exist on first
 * use: one for screens keyed by storyboard and identifier, one for objects keyed by class name.
 * instantiate tries the screen table first and then falls back to the class table through the
 * typed create, so a class registration alone makes an identifier resolvable. hasScreen applies
 * the same fallback.
 */
#include "kit/LayoutRegistry.h"

#include "kit/Log.h"
#include "kit/ViewController.h"

#include <QHash>

namespace kit {

namespace LayoutRegistryDetail {

struct Tables {
    QHash<QString, LayoutRegistry::ScreenFactory> screens; // "storyboard\nidentifier"
    QHash<QString, LayoutRegistry::ObjectFactory> classes;
};

Tables& tables()
{
    static Tables t;
    return t;
}

QString screenKey(const QString& storyboard, const QString& identifier)
{
    // The newline keeps pairs apart, so ("ab", "c") gives "ab\nc" and ("a", "bc") gives "a\nbc",
    // as long as neither name holds a newline.
    return storyboard + QLatin1Char('\n') + identifier;
}

} // namespace LayoutRegistryDetail

void LayoutRegistry::registerScreen(const QString& storyboard, const QString& identifier, ScreenFactory factory)
{
    LayoutRegistryDetail::tables().screens.insert(LayoutRegistryDetail::screenKey(storyboard, identifier),
                                                  std::move(factory));
}

bool LayoutRegistry::hasScreen(const QString& storyboard, const QString& identifier)
{
    return LayoutRegistryDetail::tables().screens.contains(LayoutRegistryDetail::screenKey(storyboard, identifier))
        || (!identifier.isEmpty() && hasClass(identifier));
}

ViewController* LayoutRegistry::instantiate(const QString& storyboard, const QString& identifier)
{
    const auto& screens = LayoutRegistryDetail::tables().screens;
    auto it = screens.constFind(LayoutRegistryDetail::screenKey(storyboard, identifier));
    // A registered but empty std::function is skipped rather than called, so the lookup goes on to
    // the class table.
    if (it != screens.constEnd() && *it)
        return (*it)();
    if (!identifier.isEmpty()) {
        // An object of that class that is not a ViewController is deleted by create<T> and yields
        // nullptr, so the warning below follows.
        if (auto* vc = create<ViewController>(identifier))
            return vc;
    }
    logWarning(QStringLiteral("LayoutRegistry | instantiate | no screen %1/%2").arg(storyboard, identifier));
    return nullptr;
}

void LayoutRegistry::registerClass(const QString& className, ObjectFactory factory)
{
    LayoutRegistryDetail::tables().classes.insert(className, std::move(factory));
}

QObject* LayoutRegistry::create(const QString& className)
{
    const auto& classes = LayoutRegistryDetail::tables().classes;
    auto it = classes.constFind(className);
    if (it == classes.constEnd() || !*it)
        return nullptr;
    return (*it)();
}

bool LayoutRegistry::hasClass(const QString& className)
{
    return LayoutRegistryDetail::tables().classes.contains(className);
}

void LayoutRegistry::clear()
{
    LayoutRegistryDetail::tables().screens.clear();
    LayoutRegistryDetail::tables().classes.clear();
}

} // namespace kit
