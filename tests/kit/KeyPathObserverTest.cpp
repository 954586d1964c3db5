/*
 * Checks kit::observeKeyPath on a three-level graph. The callback gets the current value at once,
 * and again whenever any link of the path changes, following whatever object each link now points
 * to. A missing or destroyed link gives an invalid QVariant, and destroying the context object
 * stops the callbacks.
 */
#include "KeyPathObserverTest.h"

#include "kit/KeyPathObserver.h"

#include <gtest/gtest.h>
#include <memory>

namespace KeyPathObserverTestCases {

using keypathtest::LoginModel;
using keypathtest::Root;
using keypathtest::UserInfo;

TEST(KeyPathObserverTest, FollowsTheValueAcrossReplacedIntermediates)
{
    Root root;
    auto* model = new LoginModel(&root);
    auto* first = new UserInfo("10", model);
    model->setUserInfo(first);
    root.setLoginModel(model);

    auto context = std::make_unique<QObject>();
    QVariantList seen;
    // The first call comes at once with "10", before any change is made.
    kit::observeKeyPath(&root, "loginModel.userInfo.member_gold", context.get(),
                        [&](const QVariant& v) { seen << v; });
    first->setMemberGold("20");

    auto* second = new UserInfo("99", model);
    model->setUserInfo(second);
    first->setMemberGold("stale"); // the replaced object is no longer followed
    second->setMemberGold("100");

    auto* otherModel = new LoginModel(&root);
    otherModel->setUserInfo(new UserInfo("7", otherModel));
    root.setLoginModel(otherModel);
    // The observer stops following this object when the path moves away from it; the value is read
    // fresh once the path leads back.
    second->setMemberGold("meanwhile"); // not followed now, but read when the path leads back to it

    EXPECT_EQ(seen, QVariantList({"10", "20", "99", "100", "7"}));

    // Root's QPointer clears without a loginModelChanged signal, yet an invalid value still
    // arrives, so the observer must notice the intermediate's destruction on its own.
    delete otherModel; // an intermediate goes away without its owner telling
    EXPECT_FALSE(seen.last().isValid());
    root.setLoginModel(model);
    EXPECT_EQ(seen.last(), QVariant("meanwhile"));

    const qsizetype count = seen.size();
    context.reset();
    second->setMemberGold("after");
    // Once the context is destroyed, no further callbacks run.
    EXPECT_EQ(seen.size(), count);
}

TEST(KeyPathObserverTest, BrokenPathGivesInvalidUntilItIsComplete)
{
    Root root;
    QVariantList seen;
    QObject context;
    kit::observeKeyPath(&root, "loginModel.userInfo.member_gold", &context, [&](const QVariant& v) { seen << v; });
    auto* model = new LoginModel(&root);
    root.setLoginModel(model);
    model->setUserInfo(new UserInfo("5", model));
    // There is one call per step: the first read with no model, then the model without user info,
    // then the complete path.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_FALSE(seen[0].isValid());
    EXPECT_FALSE(seen[1].isValid());
    EXPECT_EQ(seen[2], QVariant("5"));
}

} // namespace KeyPathObserverTestCases
