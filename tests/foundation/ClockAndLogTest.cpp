/*
 * Checks that the game clock reads UTC plus eight hours, that dates convert, clamp and truncate
 * correctly, and that a log drops its quieter levels unless enabled. The clock takes a fixed
 * instant first and otherwise follows the running time, which the engine fixture can set and step.
 * Both the fixed instant and the log switch are static and outlast a test, so tests that set them
 * also put them back.
 */
#include "foundation/AltDebug.h"
#include "foundation/DateTimeWithZone.h"
#include "foundation/DateTimeWithZoneHK.h"

#include <gtest/gtest.h>

#include "engine/Time.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SharedState.h"

namespace {

class GameClock : public ::testing::Test {
protected:
    // Without this, a fixed instant would carry over into later tests and stop their clock.
    void TearDown() override { DateTimeWithZoneHK::SetUtcClock(std::nullopt); }
};

TEST_F(GameClock, IsUtcPlusEightAcrossMidnightAndYearEnd) {
    struct Case {
        DateTime utc;
        DateTime expected;
    };
    // The first case crosses day, month and year at once: 20:00 plus 8 hours is 04:00 on 1
    // January. The second stops one minute short of midnight, and the third lands exactly on a
    // leap day.
    const Case cases[] = {
        {DateTime::FromParts(2025, 12, 31, 20, 0, 0), DateTime::FromParts(2026, 1, 1, 4, 0, 0)},
        {DateTime::FromParts(2025, 12, 31, 15, 59, 0), DateTime::FromParts(2025, 12, 31, 23, 59, 0)},
        {DateTime::FromParts(2024, 2, 28, 16, 0, 0), DateTime::FromParts(2024, 2, 29, 0, 0, 0)},
        {DateTime::FromParts(2024, 6, 1, 3, 30, 15), DateTime::FromParts(2024, 6, 1, 11, 30, 15)},
    };
    for (const auto& c : cases) {
        DateTimeWithZoneHK::SetUtcClock(c.utc);
        EXPECT_EQ(DateTimeWithZoneHK::Now(), c.expected) << c.utc.ToString();
    }
}

TEST_F(GameClock, FollowsTheDeviceClockWhenNotStood) {
    // Reading the device clock on both sides of Now() brackets the result, so no tolerance is
    // needed however slowly the test runs.
    auto before = DateTime::FromSystemTime(std::chrono::system_clock::now());
    auto now = DateTimeWithZoneHK::Now();
    auto after = DateTime::FromSystemTime(std::chrono::system_clock::now());
    EXPECT_LE(before + TimeSpan::FromHours(8), now);
    EXPECT_LE(now, after + TimeSpan::FromHours(8));
}

class GameClockOnEngine : public support::EngineFixture {};

TEST_F(GameClockOnEngine, FollowsTheEnginesWallClockAsItRuns) {
    // 15:59:59 UTC is 23:59:59 in game time, so stepping two seconds passes midnight and ends at
    // 00:00:01 in 2026.
    engine::Time::setUtcNow(std::chrono::sys_days{std::chrono::year{2025} / 12 / 31} +
                            std::chrono::hours{15} + std::chrono::minutes{59} + std::chrono::seconds{59});
    EXPECT_EQ(DateTimeWithZoneHK::Now(), DateTime::FromParts(2025, 12, 31, 23, 59, 59));
    step(2.0);
    EXPECT_EQ(DateTimeWithZoneHK::Now().Year(), 2026);
    EXPECT_EQ(DateTimeWithZoneHK::Now().Second(), 1);
    // A fixed instant wins over the engine's clock.
    DateTimeWithZoneHK::SetUtcClock(DateTime::FromParts(2024, 6, 1));
    EXPECT_EQ(DateTimeWithZoneHK::Now(), DateTime::FromParts(2024, 6, 1, 8, 0, 0));
    // This fixture has no TearDown of its own to release the instant, unlike GameClock.
    DateTimeWithZoneHK::SetUtcClock(std::nullopt);
}

TEST(DateTimeTest, PartsTextAndLimits) {
    auto date = DateTime::FromParts(2050, 12, 30, 23, 59, 59);
    EXPECT_EQ(date.ToString(), "2050-12-30 23:59:59");
    EXPECT_EQ(DateTime::FromParts(1, 1, 1).Ticks, 0);
    // Ticks are 100 nanoseconds counted from year 1: 719162 days of 864000000000 ticks each.
    EXPECT_EQ(DateTime::FromParts(1970, 1, 1).Ticks, 621355968000000000);
    EXPECT_FALSE(DateTime::TryFromParts(2023, 2, 29));
    EXPECT_EQ(DateTime::MaxValue.ToString(), "9999-12-31 23:59:59");
    // Adding past the end stays at the maximum instead of overflowing.
    EXPECT_EQ(DateTime::MaxValue.AddSeconds(10), DateTime::MaxValue);
}

TEST(DateTimeTest, TruncateAndZones) {
    auto time = DateTime::FromParts(2024, 5, 6, 10, 37, 45);
    EXPECT_EQ(DateTimeExtension::Truncate(time, TimeSpan::FromMinutes(15)),
              DateTime::FromParts(2024, 5, 6, 10, 30, 0));
    // A zero interval has no multiples to round down to, so the time comes back unchanged.
    EXPECT_EQ(DateTimeExtension::Truncate(time, TimeSpan{}), time);

    // The constructor takes local time, not UTC: 09:00 at plus nine hours is midnight UTC.
    DateTimeWithZone tokyo(DateTime::FromParts(2024, 5, 6, 9, 0, 0), {"Tokyo", TimeSpan::FromHours(9)});
    EXPECT_EQ(tokyo.UniversalTime(), DateTime::FromParts(2024, 5, 6, 0, 0, 0));
    EXPECT_EQ(tokyo.LocalTime(), DateTime::FromParts(2024, 5, 6, 9, 0, 0));
}

TEST(SwitchableLog, InformationAndWarningsPassOnlyWhenEnabled) {
    support::ResetSharedState();
    // Emptied first, so that the checks for absent lines see only what this test logs.
    engine::Log::clear();
    ASSERT_FALSE(AltDebug::Debug::Enable);
    AltDebug::Debug::Log("quiet info");
    AltDebug::Debug::LogWarning(42);
    AltDebug::Debug::LogError("loud error");
    AltDebug::Debug::LogException(std::runtime_error("thrown"));
    EXPECT_FALSE(engine::Log::contains("quiet info"));
    EXPECT_FALSE(engine::Log::contains("42"));
    EXPECT_TRUE(engine::Log::contains("loud error"));
    EXPECT_TRUE(engine::Log::contains("thrown"));

    AltDebug::Debug::Enable = true;
    // A context needs no engine type here: its name member is what ends up in brackets after the
    // message.
    struct Named {
        std::string name = "Chat_UI";
    } context;
    AltDebug::Debug::Log("now heard", context);
    AltDebug::Debug::LogWarning(2.5);
    EXPECT_TRUE(engine::Log::contains("now heard (Chat_UI)"));
    auto lines = engine::Log::lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().level, engine::LogLevel::Warning);
    EXPECT_EQ(lines.back().text, "2.5");
    AltDebug::Debug::Enable = false;
}

}  // namespace
