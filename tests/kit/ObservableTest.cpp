/*
 * Checks that observe calls back at once with the current value, then on every set, even an
 * unchanged one, until the context goes. The id that observe returns lets unobserve drop one
 * observer.
 */
#include "kit/Observable.h"

#include <gtest/gtest.h>
#include <memory>

namespace ObservableTestCases {

TEST(ObservableTest, NewObserverGetsCurrentValueAndEverySetEvenUnchanged)
{
    kit::Observable<bool> loginSucceed(false);
    auto context = std::make_unique<QObject>();
    std::vector<bool> seen;
    loginSucceed.observe(context.get(), [&](const bool& v) { seen.push_back(v); });
    loginSucceed = true;
    loginSucceed = true;
    loginSucceed.set(false);
    // The first false comes from observe itself, before any set; both true sets are delivered.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, true, false}));

    context.reset();
    loginSucceed = true;
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(loginSucceed.observerCount(), 0);
}

TEST(ObservableTest, ObserversAddedOrRemovedDuringASet)
{
    kit::Observable<int> value(1);
    QObject context;
    std::vector<QString> seen;
    int second = 0;
    value.observe(&context, [&](const int& v) {
        seen.push_back(QStringLiteral("first %1").arg(v));
        if (v == 2) {
            value.unobserve(second);
            value.observe(&context, [&](const int& w) { seen.push_back(QStringLiteral("late %1").arg(w)); });
        }
    });
    second = value.observe(&context, [&](const int& v) { seen.push_back(QStringLiteral("second %1").arg(v)); });
    value = 2;
    value = 3;
    // In the set to 2, second was removed before its turn, so it is skipped. late 2 comes from
    // observe's immediate call with the current value; the set in progress does not call it again.
    EXPECT_EQ(seen, (std::vector<QString>{"first 1", "second 1", "first 2", "late 2", "first 3", "late 3"}));
}

} // namespace ObservableTestCases
