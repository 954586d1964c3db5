/*
 * Builds screens through kit::LayoutRegistry, either from a storyboard identifier or by class
 * name, and falls back to a PlaceholderScene when the registry cannot make one. A storyboard
 * screen first runs the loader installed for its storyboard by setStoryboardLoader. The loaders
 * live in a function-local static table, so screens come back even after the registry was cleared.
 * A class screen first makes sure this folder's own two classes are registered. Storyboard screens
 * and placeholders keep their name in dynamic properties, which sceneName and storyboardIdentifier
 * read back later; the public scene functions only choose the storyboard, identifier or class
 * name.
 */
#include "App/SceneMap.h"
#include "Utils/AppColor.h"

#include "App/AppDelegate.h"
#include "App/GameListTabBarController.h"
#include "App/GuideViewController.h"
#include "Utils/KXLogger.h"

#include "kit/Font.h"
#include "kit/Hud.h"
#include "kit/Label.h"
#include "kit/LayoutRegistry.h"
#include "kit/NavigationController.h"
#include "kit/TabBarController.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <QHash>

namespace SceneMapDetail {

// Marks placeholders, so storyboardIdentifier can still name one made by class, which has no
// identifier property.
const char* const kPlaceholderProperty = "sceneMapPlaceholder";
// Holds the identifier a storyboard screen or storyboard placeholder was made for, or the
// storyboard's name when the identifier was empty.
const char* const kStoryboardIdentifierProperty = "sceneMapStoryboardIdentifier";

// A screen that is not built yet: a plain white page saying so. Pushed on a stack whose bar is hidden, it
// shows the bar (and with it the way back) while it is on top. Its name stays in objectName().
class PlaceholderScene : public kit::ViewController {
public:
    explicit PlaceholderScene(const QString& name)
    {
        setObjectName(name);
        setProperty(kPlaceholderProperty, true);
    }

protected:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Qt::white);
        // The label fills the view and is resized again in viewDidLayoutSubviews.
        auto* label = new kit::Label(view()->bounds(), view());
        label->setText(SceneMap::kComingSoonText);
        label->setFont(kit::Font::systemFont(17));
        label->setTextColor(AppColor::textGrayColor());
        label->setTextAlignment(kit::TextAlignment::Center);
        m_label = label;
    }
    void viewDidLayoutSubviews() override
    {
        if (m_label)
            m_label->setFrame(view()->bounds());
    }
    void viewWillAppear(bool animated) override
    {
        kit::NavigationController* nav = navigationController();
        // Only a screen pushed above the stack's root shows a hidden bar, since the root has no
        // way back. m_hidBar records that this screen made the change.
        if (nav && nav->viewControllers().value(0) != this && nav->isNavigationBarHidden()) {
            m_hidBar = true;
            nav->setNavigationBarHidden(false, animated);
        }
    }
    void viewWillDisappear(bool animated) override
    {
        // Leaving the stack: the screen below gets its bar back as it was.
        kit::NavigationController* nav = navigationController();
        // The bar is hidden again only when this screen has really left the stack, not when
        // another screen is pushed above it, and only if this screen was the one that showed it.
        if (m_hidBar && nav && !nav->viewControllers().contains(this)) {
            m_hidBar = false;
            nav->setNavigationBarHidden(true, animated);
        }
    }

private:
    // Guarded, so a layout pass after the label was destroyed does nothing.
    QPointer<kit::Label> m_label;
    bool m_hidBar = false;
};

// The screens of this folder are made by class name like every other; they register on first use (the
// registry may have been cleared since).
void registerOwnScreens()
{
    if (!kit::LayoutRegistry::hasClass(QStringLiteral("GuideViewController")))
        kit::LayoutRegistry::registerClass<GuideViewController>();
    if (!kit::LayoutRegistry::hasClass(QStringLiteral("GameListTabBarController")))
        kit::LayoutRegistry::registerClass<GameListTabBarController>();
}

// One table for the process, keyed by storyboard name and filled only by setStoryboardLoader.
QHash<QString, std::function<void()>>& storyboardLoaders()
{
    static QHash<QString, std::function<void()>> loaders;
    return loaders;
}

kit::ViewController* fromStoryboard(const QString& storyboard, const QString& identifier)
{
    // Registering again is cheap and restores screens after the registry was cleared.
    if (const auto loader = storyboardLoaders().value(storyboard))
        loader();
    // If the registry does not know the screen, or instantiate gives nullptr, a placeholder stands
    // in. For example, an unregistered ("Home", "HomeNav") gives a placeholder whose objectName
    // and identifier property are both "HomeNav".
    if (kit::LayoutRegistry::hasScreen(storyboard, identifier))
        if (kit::ViewController* vc = kit::LayoutRegistry::instantiate(storyboard, identifier)) {
            vc->setProperty(kStoryboardIdentifierProperty, identifier.isEmpty() ? storyboard : identifier);
            return vc;
        }
    auto* placeholder = new PlaceholderScene(identifier.isEmpty() ? storyboard : identifier);
    placeholder->setProperty(kStoryboardIdentifierProperty, placeholder->objectName());
    return placeholder;
}

kit::ViewController* fromClass(const QString& className)
{
    // Runs on every call, because the registry may have been cleared since the last one.
    registerOwnScreens();
    if (auto* vc = kit::LayoutRegistry::create<kit::ViewController>(className))
        return vc;
    // This placeholder gets no identifier property; the placeholder mark still lets
    // storyboardIdentifier return the class name it stands for.
    return new PlaceholderScene(className);
}

} // namespace SceneMapDetail

kit::ViewController* SceneMap::loginScene()
{
    return SceneMapDetail::fromStoryboard(QStringLiteral("Login"), QStringLiteral("loginNav"));
}

void SceneMap::setStoryboardLoader(const QString& storyboard, std::function<void()> registerLayouts)
{
    // An empty function removes the storyboard's loader instead of storing one that cannot be
    // called.
    if (registerLayouts)
        SceneMapDetail::storyboardLoaders().insert(storyboard, std::move(registerLayouts));
    else
        SceneMapDetail::storyboardLoaders().remove(storyboard);
}

kit::ViewController* SceneMap::homeScene()
{
    return SceneMapDetail::fromStoryboard(QStringLiteral("Home"), QStringLiteral("HomeNav"));
}

kit::ViewController* SceneMap::gameListTabBarScene()
{
    return SceneMapDetail::fromClass(QStringLiteral("GameListTabBarController"));
}

kit::ViewController* SceneMap::liveProtocolScene()
{
    return SceneMapDetail::fromClass(QStringLiteral("UserLiveProtocolViewController"));
}

kit::ViewController* SceneMap::myScene()
{
    // This is a setting of the HUD class, not of this screen: it takes effect for every HUD each
    // time this screen is made.
    kit::Hud::setMinimumDisplayTime(1.5);
    return SceneMapDetail::fromStoryboard(QStringLiteral("MyStoryboard"), QStringLiteral("MYViewController"));
}

kit::ViewController* SceneMap::prizeScene()
{
    return SceneMapDetail::fromClass(QStringLiteral("PrizeViewController"));
}

kit::ViewController* SceneMap::GeneralWebScene()
{
    return SceneMapDetail::fromStoryboard(QStringLiteral("MyStoryboard"), QStringLiteral("GeneralWebViewController"));
}

kit::ViewController* SceneMap::GuideScene()
{
    return SceneMapDetail::fromClass(QStringLiteral("GuideViewController"));
}

kit::ViewController* SceneMap::roomScene()
{
    return SceneMapDetail::fromClass(QStringLiteral("RoomScene"));
}

kit::ViewController* SceneMap::rankScene()
{
    return SceneMapDetail::fromClass(QStringLiteral("RankScene"));
}

kit::ViewController* SceneMap::chargeScene()
{
    return SceneMapDetail::fromClass(QStringLiteral("SpaceListViewController"));
}

kit::ViewController* SceneMap::viewControllerFromStoryboard(const QString& storyboard, const QString& identifier)
{
    return SceneMapDetail::fromStoryboard(storyboard, identifier);
}

kit::ViewController* SceneMap::viewControllerWithClass(const QString& className)
{
    return SceneMapDetail::fromClass(className);
}

void SceneMap::gotoTabBarScene(int index)
{
    AppDelegate* delegate = AppDelegate::current();
    // The delegate's window is preferred; the key window is used only when there is no delegate or
    // the delegate has no window.
    kit::Window* window = delegate && delegate->window() ? delegate->window() : kit::Window::keyWindow();
    auto* tabs = qobject_cast<GameListTabBarController*>(window ? window->rootViewController() : nullptr);
    // Any other root screen, or no window at all, only logs a warning; the index is passed on as
    // given.
    if (!tabs) {
        KXLogger::warn(QStringLiteral("SceneMap | gotoTabBarScene | the root screen is not the main tab bar"));
        return;
    }
    tabs->setSelectedIndex(index);
}

QString SceneMap::sceneName(const kit::ViewController* scene)
{
    if (!scene)
        return {};
    const QString identifier = storyboardIdentifier(scene);
    // A screen made from ("Login", "loginNav") gives "loginNav", and one made by class gives its
    // meta-object class name. Placeholders are named through the identifier path, since their
    // meta-object class name is not the screen they stand for.
    return identifier.isEmpty() ? QString::fromLatin1(scene->metaObject()->className()) : identifier;
}

QString SceneMap::storyboardIdentifier(const kit::ViewController* scene)
{
    if (!scene)
        return {};
    // The property wins. A placeholder without it falls back to its objectName, and any other
    // screen gives empty text.
    const QString identifier = scene->property(SceneMapDetail::kStoryboardIdentifierProperty).toString();
    if (!identifier.isEmpty())
        return identifier;
    return scene->property(SceneMapDetail::kPlaceholderProperty).toBool() ? scene->objectName() : QString();
}
