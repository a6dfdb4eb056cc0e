// The whole road as a phone plays it, once per text language: the game program and the game server
// program, each its own process, on a fresh data folder and a fresh database. The road reaches its end,
// the server answers every request the game sends as the game saw it, the ledger explains every balance,
// every text the road shows comes from the language's tables, and the data folder keeps its secrets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

// Runs of 64 hex digits or more: signatures, keys, digests.
std::vector<std::string> LongHexRuns(const std::string& text) {
    std::vector<std::string> found;
    std::string run;
    for (char c : text + " ") {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            run.push_back(c);
            continue;
        }
        if (run.size() >= 64) found.push_back(run);
        run.clear();
    }
    return found;
}

// Every text stored under `key` anywhere in a saved record.
void TextsUnder(const nlohmann::json& value, const std::string& key, std::vector<std::string>& out) {
    if (value.is_object())
        for (const auto& [name, item] : value.items()) {
            if (name == key && item.is_string()) out.push_back(item.get<std::string>());
            TextsUnder(item, key, out);
        }
    else if (value.is_array())
        for (const auto& item : value) TextsUnder(item, key, out);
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

    // What holds the account's credential is the owner's alone, and even the verbose log holds no
    // secret.
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(folder_ / "data").permissions() & fs::perms::all, fs::perms::owner_all);
    for (const char* file : {"savedPdOB.pd", "savedPdOBbackup.pd", "savedGamesOB.gd", "savedGamesbackup.gd",
                             "store_orders.json"}) {
        const fs::path path = folder_ / "data" / file;
        if (std::string_view(file).starts_with("savedPdOB")) {
            EXPECT_TRUE(fs::exists(path)) << path;
        }
        if (fs::exists(path)) {
            EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
                << path;
        }
    }
    EXPECT_THAT(LongHexRuns(transcript), ::testing::IsEmpty());
    std::ifstream profile(folder_ / "data" / "savedPdOB.pd", std::ios::binary);
    const auto saved = nlohmann::json::from_cbor(profile, true, false);
    std::vector<std::string> secrets;
    TextsUnder(saved, "deviceSecret", secrets);
    ASSERT_EQ(secrets.size(), 1u) << "the account's long-term credential is saved";
    EXPECT_GE(secrets[0].size(), 16u);
    EXPECT_EQ(transcript.find(secrets[0]), std::string::npos) << "the device secret is never shown";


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
