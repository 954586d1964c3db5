#include "AppWiring.h"

#include <gtest/gtest.h>

namespace {

// The application's tests run with the folders joined as the launch joins them.
class AppWiringEnvironment : public ::testing::Environment {
public:
    void SetUp() override { AppWiring::install(); }
};

const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AppWiringEnvironment);

} // namespace
