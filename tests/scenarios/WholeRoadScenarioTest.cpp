// The whole road as a phone plays it, once per text language: the game program and the game server
// program, each its own process, on a fresh data folder and a fresh database. The road reaches its end,
// the server answers every request the game sends as the game saw it, the ledger explains every balance,
// and every text the road shows comes from the language's tables.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/RoadProgram.h"

namespace {

// Lines of the game's own log (echoed by --verbose) rather than of the transcript.
bool IsLogLine(const std::string& line) {
    for (const char* level : {"[debug] ", "[info] ", "[warning] ", "[error] "})
        if (line.starts_with(level)) return true;
    return false;
}

// The transcript lines that hold a CJK character (UTF-8 lead bytes E3 to E9 cover the kana, the CJK
// punctuation and the unified ideographs).
std::string ChineseLines(const std::string& transcript) {
    std::istringstream lines(transcript);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        if (IsLogLine(line)) continue;
        for (unsigned char c : line) {
            if (c >= 0xE3 && c <= 0xE9) {
                out += line + "\n";
                break;
            }
        }
    }
    return out;
}

using WholeRoad = road::RoadTest<const char*>;

TEST_P(WholeRoad, ReachesItsEndWithEveryRequestAnsweredAndEveryTextFromTheTables) {
    const std::string language = GetParam();
    road::ServerProcess server(folder_);
    ASSERT_TRUE(server.running()) << server.log();
    const road::Played run = road::PlayRoad(server, folder_ / "data", {"--language", language, "--verbose"});
    server.stop();
    const std::string& transcript = run.transcript;
    EXPECT_TRUE(run.exitedCleanly) << transcript;
    EXPECT_EQ(road::EndOf(transcript), road::kRoadEnd) << transcript;

    // Every request answered as the road means it, and the server's log shows each answer the game
    // saw, in the same order: nothing sent twice, nothing lost on the way, nothing given up.
    const auto sent = road::RequestsSent(transcript);
    EXPECT_GT(sent.size(), 20u) << transcript;
    EXPECT_THAT(road::NotAnswered(sent), ::testing::IsEmpty()) << transcript;
    // A request still out when the road stops is answered after the game has gone: only at the end.
    auto answered = road::RequestsAnswered(server.log());
    ASSERT_GE(answered.size(), sent.size()) << server.log();
    EXPECT_THAT(std::vector<std::string>(answered.begin() + static_cast<std::ptrdiff_t>(sent.size()), answered.end()),
                ::testing::Each(::testing::EndsWith(" success")))
        << server.log();
    EXPECT_LE(answered.size(), sent.size() + 1) << server.log();
    answered.resize(sent.size());
    EXPECT_EQ(answered, sent) << server.log();
    EXPECT_EQ(transcript.find("given up"), std::string::npos) << transcript;

    int status = -1;
    const std::string ledger = server.admin("ledger", status);
    EXPECT_EQ(status, 0) << ledger;
    EXPECT_NE(ledger.find("the ledger explains every balance"), std::string::npos) << ledger;

    // A missing key or tip shows as the key itself, and the game's log says which.
    EXPECT_EQ(transcript.find("Missing key text"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("Missing tip"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("Is null"), std::string::npos) << "a chapter without its texts\n" << transcript;
    if (language == "en") {
        EXPECT_EQ(ChineseLines(transcript), "") << "texts that are not from the English tables";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WholeRoad, ::testing::Values("zh_tw", "zh_cn", "en"));

}  // namespace
