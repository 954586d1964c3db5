#include "kit/Multimedia.h"
#include "kit/MultimediaBackend.h"

#include <gtest/gtest.h>

namespace MultimediaTestCases {

// The sound output itself is tried against a real sound server in SoundOutputTest.
TEST(Multimedia, TheModuleLoadsOnceAndAnswersForTheDevices)
{
    kit::MultimediaBackend* backend = kit::Multimedia::backend();
    ASSERT_NE(backend, nullptr) << "libzuvin_multimedia.so beside the test";
    EXPECT_TRUE(kit::Multimedia::isLoaded());
    EXPECT_EQ(backend->interfaceVersion(), kit::MultimediaBackend::kInterfaceVersion);
    EXPECT_EQ(kit::Multimedia::backend(), backend);
    // The devices are whatever this machine has; asking never fails.
    (void)backend->hasAudioInput();
    (void)backend->hasVideoInput();
}

} // namespace MultimediaTestCases
