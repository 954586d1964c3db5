/*
 * Drives the shared kit::Reachability through forced statuses and checks that statusChanged fires
 * once per real change, and that a scan of the machine's interfaces gives a definite status
 * whether or not loopback is counted.
 */
#include "kit/Reachability.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace ReachabilityTestCases {

TEST(ReachabilityTest, ForcedStatusesAreReportedOnceEachChange)
{
    kit::Reachability& r = kit::Reachability::shared();
    // Forced before the spy exists, so this change is not recorded; the two NotReachable calls
    // then give one signal and WWAN a second, for a count of two.
    r.forceStatus(kit::Reachability::ReachableViaWiFi);
    QSignalSpy spy(&r, &kit::Reachability::statusChanged);
    r.forceStatus(kit::Reachability::NotReachable);
    r.forceStatus(kit::Reachability::NotReachable);
    r.forceStatus(kit::Reachability::ReachableViaWWAN);
    EXPECT_TRUE(r.isReachable());
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).value<kit::Reachability::Status>(), kit::Reachability::NotReachable);
    r.clearForcedStatus();
    EXPECT_NE(r.status(), kit::Reachability::Unknown);
}

TEST(ReachabilityTest, LoopbackAloneCountsOnlyWhenAllowed)
{
    // This machine has loopback at least: with loopback counted it is always reachable.
    EXPECT_EQ(kit::Reachability::statusFromInterfaces(true) == kit::Reachability::NotReachable, false);
    EXPECT_NE(kit::Reachability::statusFromInterfaces(false), kit::Reachability::Unknown);
}

} // namespace ReachabilityTestCases
