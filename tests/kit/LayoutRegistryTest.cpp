/*
 * Checks that LayoutRegistry builds screens from factories registered by storyboard name and
 * identifier, or by class name for any storyboard. It also checks that the typed create returns
 * null when the screen it makes is not of the requested type. The registry is static, so the test
 * clears it at both ends to keep these registrations out of other tests.
 */
#include "NavigationControllerTest.h"

#include "kit/LayoutRegistry.h"
#include "kit/NavigationController.h"

#include <gtest/gtest.h>
#include <memory>

namespace LayoutRegistryTestCases {

using kit::LayoutRegistry;
using kit::ViewController;

TEST(LayoutRegistry, MakesScreensByStoryboardIdentifierAndClassName)
{
    LayoutRegistry::clear();
    LayoutRegistry::registerScreen("Login", "loginNav", [] {
        auto* vc = new ViewController();
        vc->setTitle(QStringLiteral("登录"));
        return new kit::NavigationController(vc);
    });
    // An empty identifier registers the storyboard's initial screen, which instantiate makes when
    // given the name alone.
    LayoutRegistry::registerScreen("Home", QString(), [] { return new ViewController(); });
    // Registered by class, SecondKindScreen can be made under a storyboard name that was never
    // registered.
    LayoutRegistry::registerClass<SecondKindScreen>();

    std::unique_ptr<ViewController> login(LayoutRegistry::instantiate("Login", "loginNav"));
    auto* nav = qobject_cast<kit::NavigationController*>(login.get());
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->topViewController()->title(), "登录");
    std::unique_ptr<ViewController> other(LayoutRegistry::instantiate("Login", "loginNav"));
    EXPECT_NE(other.get(), login.get()); // a new screen every time

    std::unique_ptr<ViewController> initial(LayoutRegistry::instantiate("Home"));
    EXPECT_NE(initial, nullptr);
    // A storyboard whose identifiers are class names.
    std::unique_ptr<ViewController> byClass(LayoutRegistry::instantiate("MyStoryboard", "SecondKindScreen"));
    EXPECT_NE(qobject_cast<SecondKindScreen*>(byClass.get()), nullptr);
    // The screen made for "SecondKindScreen" is accepted as a FirstKindScreen here, while the
    // NavigationController request below gets null.
    std::unique_ptr<FirstKindScreen> typed(LayoutRegistry::create<FirstKindScreen>("SecondKindScreen"));
    EXPECT_NE(typed, nullptr);

    EXPECT_EQ(LayoutRegistry::instantiate("MyStoryboard", "Unknown"), nullptr);
    EXPECT_EQ(LayoutRegistry::create<kit::NavigationController>("SecondKindScreen"), nullptr);
    // "Home" has only its initial screen, so any other identifier is not found.
    EXPECT_FALSE(LayoutRegistry::hasScreen("Home", "HomeNav"));
    LayoutRegistry::clear();
}

} // namespace LayoutRegistryTestCases
