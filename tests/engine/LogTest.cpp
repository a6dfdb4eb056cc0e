/*
 * Checks that the log keeps its lines in order, can be searched, and holds a bounded number of
 * them; the lines are static state, so each test clears them first.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"

TEST(Log, KeepsLinesForTestsToRead) {
    engine::Log::clear();
    engine::Log::info("loaded scene Title");
    engine::Log::error("transport reset");
    EXPECT_TRUE(engine::Log::contains("scene Title"));
    EXPECT_EQ(engine::Log::count("transport"), 1u);
    ASSERT_EQ(engine::Log::lines().size(), 2u);
    EXPECT_EQ(engine::Log::lines()[1].level, engine::LogLevel::Error);
}

TEST(Log, DropsOldestLinePastTheBound) {
    engine::Log::clear();
    for (std::size_t i = 0; i <= engine::Log::kKeptLines; ++i) engine::Log::info("line " + std::to_string(i));
    EXPECT_EQ(engine::Log::lines().size(), engine::Log::kKeptLines);
    EXPECT_EQ(engine::Log::lines().front().text, "line 1");
}
