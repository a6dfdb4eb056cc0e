// The whole road as a phone plays it, once per text language: the game program and the game server
// program, each its own process, on a fresh data folder and a fresh database. The road reaches its end,
// the server answers every request the game sends as the game saw it, the ledger explains every balance,
// every text the road shows comes from the language's tables and reads right (no line twice in a row, no
// empty line, nothing over the chapter-end panel), and the data folder keeps its secrets; the rows that
// lose and time out play the revivals and the time-out parts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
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

// A dialogue line of the transcript ("  Speaker: text"): the speaker and the text; none for any other.
std::optional<std::pair<std::string_view, std::string_view>> DialogueLine(std::string_view line) {
    if (!line.starts_with("  ") || line.starts_with("  [")) return std::nullopt;
    const auto colon = line.find(": ");
    if (colon == std::string_view::npos) return std::nullopt;
    return std::pair{line.substr(2, colon - 2), line.substr(colon + 2)};
}

// What the road shows that reads wrong: a line shown twice in a row, an empty line, a puzzle open at
// the chapter end or anything opening or said over the chapter-end panel; one text each.
std::vector<std::string> ReadingFaults(const std::string& transcript) {
    std::vector<std::string> faults;
    std::string previous;
    std::set<std::string> openPuzzles;
    bool overChapterEnd = false;
    for (std::string_view line : road::LinesOf(transcript)) {
        if (IsLogLine(std::string(line))) continue;
        if (line.starts_with("  [puzzle ")) {
            const std::string name(line.substr(0, line.rfind(' ')));
            if (line.ends_with(" opened")) {
                openPuzzles.insert(name);
                if (overChapterEnd) faults.push_back("opened over the chapter end: " + std::string(line));
            } else if (line.ends_with(" closed")) {
                openPuzzles.erase(name);
            }
        }
        if (overChapterEnd && line.starts_with("  [cut-scene ") && line.ends_with(" opened"))
            faults.push_back("opened over the chapter end: " + std::string(line));
        if (line == "  [chapter end] ") {
            overChapterEnd = true;
            for (const std::string& open : openPuzzles) faults.push_back("open at the chapter end: " + open);
        }
        if (line.starts_with("  [tap] confirm the chapter's end")) overChapterEnd = false;
        const auto dialogue = DialogueLine(line);
        if (!dialogue) continue;
        if (dialogue->second.empty()) faults.push_back("an empty line: " + std::string(line));
        if (overChapterEnd) faults.push_back("said over the chapter end: " + std::string(line));
        if (line == previous) faults.push_back("twice in a row: " + std::string(line));
        previous = std::string(line);
    }
    return faults;
}

struct Row {
    const char* language;
    std::vector<std::string> options;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.language;
    for (const std::string& option : row.options) *out << " " << option;
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    std::string name = info.param.language;
    for (const std::string& option : info.param.options)
        for (char c : option)
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

using WholeRoad = road::RoadTest<Row>;

TEST_P(WholeRoad, ReachesItsEndWithEveryRequestAnsweredAndEveryTextFromTheTables) {
    const std::string language = GetParam().language;
    road::ServerProcess server(folder_);
    ASSERT_TRUE(server.running()) << server.log();
    std::vector<std::string> options = {"--language", language, "--verbose"};
    options.insert(options.end(), GetParam().options.begin(), GetParam().options.end());
    const road::Played run = road::PlayRoad(server, folder_ / "data", options);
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
            EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write)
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

    if (language == "en") {
        EXPECT_EQ(ChineseLines(transcript), "") << "texts that are not from the English tables";
        // The keypad's pass message once, and the door opens after it with no time-out in between.
        const auto pass = transcript.find("  [message] The lock opens.\n");
        const auto door =
            transcript.find("  (narration): The lock opens. The stairs outside lead up to the roof.");
        ASSERT_NE(pass, std::string::npos) << transcript;
        ASSERT_NE(door, std::string::npos) << transcript;
        EXPECT_LT(pass, door) << transcript;
        EXPECT_EQ(transcript.find("  [message] The lock opens.\n", pass + 1), std::string::npos)
            << transcript;
        EXPECT_EQ(transcript.substr(pass, door - pass).find("[trigger] 1227"), std::string::npos)
            << "the countdown ran out over the solved keypad\n"
            << transcript.substr(pass, door - pass);
    }

    // The story reads right however it is played.
    EXPECT_THAT(ReadingFaults(transcript), ::testing::IsEmpty());

    // Every request answered as the road means it, and the server's log shows each answer the game
    // saw, in the same order: nothing sent twice, nothing lost on the way, nothing given up.
    const auto sent = road::RequestsSent(transcript);
    EXPECT_GT(sent.size(), 20u) << transcript;
    EXPECT_THAT(road::NotAnswered(sent), ::testing::IsEmpty()) << transcript;
    // A request still out when the road stops is answered after the game has gone: only at the end.
    auto answered = road::RequestsAnswered(server.log());
    ASSERT_GE(answered.size(), sent.size()) << server.log();
    EXPECT_THAT(
        std::vector<std::string>(answered.begin() + static_cast<std::ptrdiff_t>(sent.size()), answered.end()),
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
}

// Each language once as the road plays it, and the roads of losing and of letting questions time out.
INSTANTIATE_TEST_SUITE_P(Roads, WholeRoad,
                         ::testing::Values(Row{"zh_tw", {}}, Row{"zh_cn", {}}, Row{"en", {}},
                                           Row{"en", {"--lose", "qte"}}, Row{"zh_tw", {"--lose", "chase"}},
                                           Row{"zh_cn", {"--answers", "timeout"}}),
                         RowName);

}  // namespace
