/*
 * Checks that observers registered against a context object and a name get the posted object and
 * userInfo, only for their own name, and stop receiving after removeObserver or once the context
 * is destroyed. A second test changes the observers during a post.
 */
#include "kit/NotificationCenter.h"

#include <gtest/gtest.h>
#include <memory>

namespace NotificationCenterTestCases {

TEST(NotificationCenterTest, DeliversObjectAndUserInfoWhileTheContextLives)
{
    kit::NotificationCenter center;
    auto context = std::make_unique<QObject>();
    QObject sender;
    QStringList seen;
    center.addObserver(context.get(), "chips", [&](const kit::Notification& n) {
        seen << QStringLiteral("%1:%2:%3").arg(n.name, n.userInfo.value("count").toString(),
                                               n.objectAsQObject() == &sender ? "sender" : n.object.toString());
    });
    center.addObserver(context.get(), "other", [&](const kit::Notification&) { seen << "other"; });

    // Traced: this post gives chips:3:sender, the next chips::text with no count; unrelated and
    // the removed other reach nobody.
    center.post("chips", QVariant::fromValue(&sender), {{"count", 3}});
    center.post("chips", "text");
    center.post("unrelated");
    center.removeObserver(context.get(), "other");
    center.post("other");
    context.reset();
    // The context is gone, so late is not delivered, and observerCount shows its entry was
    // dropped.
    center.post("chips", "late");

    EXPECT_EQ(seen, QStringList({"chips:3:sender", "chips::text"}));
    EXPECT_EQ(center.observerCount("chips"), 0);
}

TEST(NotificationCenterTest, ObserversChangedDuringAPostAreHandledSafely)
{
    kit::NotificationCenter center;
    QObject keeper;
    auto doomed = std::make_unique<QObject>();
    auto selfRemoving = std::make_unique<QObject>();
    QStringList calls;
    center.addObserver(selfRemoving.get(), "n", [&](const kit::Notification&) {
        calls << "self";
        selfRemoving.reset(); // its own context goes away while being called
    });
    center.addObserver(&keeper, "n", [&](const kit::Notification&) {
        calls << "keeper";
        doomed.reset();
        center.addObserver(&keeper, "n", [&](const kit::Notification&) { calls << "added"; });
    });
    center.addObserver(doomed.get(), "n", [&](const kit::Notification&) { calls << "doomed"; });

    // doomed is destroyed by keeper's callback before its own turn, so it never runs; the observer
    // keeper adds is not called in this same post.
    center.post("n");
    EXPECT_EQ(calls, QStringList({"self", "keeper"}));
    calls.clear();
    center.removeObserver(&keeper, "n"); // both of keeper's
    center.post("n");
    EXPECT_TRUE(calls.isEmpty());
}

} // namespace NotificationCenterTestCases
