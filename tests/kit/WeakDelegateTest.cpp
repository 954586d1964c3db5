/*
 * Checks that kit::WeakDelegate returns a delegate that is also a QObject only until that object
 * is destroyed, while a delegate that is not a QObject is returned until set replaces it.
 */
#include "kit/WeakDelegate.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>

namespace WeakDelegateTestCases {

struct Listener {
    virtual ~Listener() = default;
};
struct ObjectListener : QObject, Listener {};

TEST(WeakDelegate, ForgetsAnObjectDelegateOnceDestroyedAndKeepsAPlainOne)
{
    kit::WeakDelegate<Listener> held;
    EXPECT_EQ(held.get(), nullptr);

    auto object = std::make_unique<ObjectListener>();
    held.set(object.get());
    EXPECT_EQ(held.get(), object.get());
    // Only the object's destruction clears the holder here; set is not called again before the
    // check.
    object.reset();
    EXPECT_EQ(held.get(), nullptr);

    // A plain delegate cannot be watched: it stays until it is replaced.
    Listener plain;
    held.set(&plain);
    EXPECT_EQ(held.get(), &plain);
    held.set(nullptr);
    EXPECT_EQ(held.get(), nullptr);
}

} // namespace WeakDelegateTestCases
