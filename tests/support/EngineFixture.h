#pragma once

#include <gtest/gtest.h>

#include "tests/support/EngineHarness.h"

namespace support {

// The GoogleTest fixture over EngineHarness: TEST_F(EngineFixture, ...) or derive from it.
class EngineFixture : public ::testing::Test, public EngineHarness {};

}  // namespace support
