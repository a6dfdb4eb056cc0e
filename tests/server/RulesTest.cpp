/*
 * Checks the code that reads the server's rules and settings, and the helpers that turn values
 * into digests, tokens and record texts. No server is started: the tests call the parsers on short
 * JSON texts and on the files under GAME_SOURCE_DIR, so an edit to those resources or to
 * docs/OPERATING.md can fail a test without a code change. A refused file is expected to throw
 * std::runtime_error with a message holding a given fragment, while an id that does not fit throws
 * std::out_of_range. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>

#include "server/GameServer.h"
#include "server/RecordTexts.h"
#include "server/Rules.h"
#include "server/Secrets.h"
#include "server/Settings.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(Rules, TheShippedFileFollowsTheDemoStory) {
    const auto rules =
        server::Rules::load(std::filesystem::path(GAME_SOURCE_DIR) / "resources/server/rules.json");
    const server::StoryRule* story = rules.story(1);
    // An ASSERT, because the pointer is dereferenced next: a missing story 1 has to end the test
    // here.
    ASSERT_NE(story, nullptr);
    std::vector<int> order;
    for (const auto& b : story->branches) order.push_back(b.id);
    EXPECT_EQ(order, (std::vector<int>{0, 11, 12, 21}));
    // The fourth field is 1 because the shipped file sets it; rules parsed from an empty object
    // give 1,1,0,0,5.
    EXPECT_EQ(rules.configRecord.ToNetString(), "1,1,0,1,5");
}

TEST(Rules, EveryBranchOfTheGamesBranchSettingsMustHaveItsPrices) {
    // These rules know branches 0, 11 and 12. The second accepted text has 21_1 after a line
    // break, so it passes only if the check stops at the first line; it also opens with a UTF-8
    // byte order mark, which must not spoil the number 12. Its literal is split after \xBF because
    // a hex escape would otherwise swallow the digits that follow.
    const auto rules =
        server::Rules::parse(R"({"stories": [{"id": 1, "branches": [{"id": 0}, {"id": 11}, {"id": 12}]}]})");
    // One record per branch start: a repeated branch is a fork of it, a record without a number the game's to
    // refuse.
    for (const std::string_view line : {"0_1_1_3_1_1#11_1_1_3_0_1#12_2_20_3_0_0#",
                                        "\xEF\xBB\xBF"
                                        "12_1_1_3_0_0#12_2_5\r\n21_1",
                                        "x_1_1#11_1_1_3_0_1", ""})
        EXPECT_NO_THROW(rules.requireBranches(1, line)) << line;
    // In the second case 21 occurs twice and 22 once, and the message must read "21, 22": a
    // missing branch is named once, however many records it has.
    const std::vector<std::pair<std::string_view, std::string>> refused{
        {"0_1_1_3_1_1#11_1_1_3_0_1#12_2_20_3_0_0#21_1_1_3_1_0", "story 1 leaves out branch 21 of"},
        {"21_1_1_3_1_0#22_1_1#21_2_3", "leaves out branch 21, 22 of"},
    };
    for (const auto& [line, message] : refused) {
        try {
            rules.requireBranches(1, line);
            ADD_FAILURE() << "accepted: " << line;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(rules.requireBranches(2, "0_1_1_3_1_1"), std::runtime_error)
        << "a story the rules do not have";

    // The server refuses to start on such a file, naming it; the shipped rules know every shipped branch.
    const support::TempFolder folder("rules-check");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before loadRules reads it.
    std::ofstream(folder / "rules.json")
        << R"({"stories": [{"id": 1, "branches": [{"id": 0}, {"id": 11}, {"id": 12}]}]})";
    server::Settings settings;
    settings.resourceRoot = std::filesystem::path(GAME_SOURCE_DIR) / "resources";
    EXPECT_NO_THROW(server::loadRules(settings));
    // Just the rules path changes. The branch settings are still the shipped ones, which do use
    // branch 21, so the two files now disagree.
    settings.rules = folder / "rules.json";
    try {
        server::loadRules(settings);
        ADD_FAILURE() << "accepted rules without branch 21";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("rules.json: rules: story 1 leaves out branch 21"),
                  std::string::npos)
            << error.what();
    }
    // This file is not created. requireBranches accepts an empty text, as shown above, so a
    // missing file must raise an error of its own instead of being read as empty.
    settings.branchSettings = folder / "none.txt";
    EXPECT_THROW(server::loadRules(settings), std::runtime_error) << "no branch settings to check against";
}

TEST(Rules, AbsentConfigurationFieldsKeepTheRecordDefaults) {
    EXPECT_EQ(server::Rules::parse("{}").configRecord.ToNetString(), "1,1,0,0,5");
    // The two given fields land in the third and fifth places; the other three keep the values of
    // the line above.
    EXPECT_EQ(server::Rules::parse(R"({"config_record": {"unlockstory": 2, "freekey_cooldown": 9}})")
                  .configRecord.ToNetString(),
              "1,1,2,0,9");
}

TEST(Rules, AFileWithAnyFaultIsRefusedWhole) {
    // Texts that are valid JSON are refused for their meaning too: the string "2" is not converted
    // to a number, free_key 2 is whole and positive but no flag, and a side story may name just a
    // branch of its own story, so 12 fails where 11 is the one listed.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"not json", "not JSON"},
        {"[]", "one object"},
        {R"({"new_account": {"keys": -1}})", "new_account.keys must not be negative"},
        {R"({"new_account": {"free_key": 2}})", "free_key must be 0 or 1"},
        {R"({"stories": [{"id": 1}]})", "branches must be a list"},
        {R"({"stories": [{"id": 1, "branches": []}]})", "at least one branch"},
        {R"({"stories": [{"id": 1, "branches": [{"id": 11}, {"id": 11}]}]})", "repeats branch 11"},
        {R"({"stories": [{"id": 1, "branches": [{"id": 11, "unlock_keys": "2"}]}]})", "whole number"},
        {R"({"notices": [{"lang": 0}]})", "needs a text"},
        {R"({"stories": [{"id": 1, "branches": [{"id": 11, "forks": [10, 3]}]}]})",
         "fork 1 must count from 20 to 29"},
        {R"({"stories": [{"id": 1, "branches": [{"id": 11}], "side_stories": [{"id": 1, "branch": 12}]}]})",
         "branch 12 is no branch"},
        {R"({"stories": [{"id": 1, "branches": [{"id": 11}], "side_stories": [{"id": 1, "branch": 11}, {"id": 1, "branch": 11}]}]})",
         "repeats side story 1"},
    };
    for (const auto& [json, message] : cases) {
        // Parse errors of nlohmann::json do not derive from std::runtime_error, so "not json"
        // passes only if Rules::parse turns the library's exception into its own. Another
        // exception type would escape this catch and fail the test.
        try {
            server::Rules::parse(json);
            ADD_FAILURE() << "accepted: " << json;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST(Settings, FieldsOverrideDefaultsAndBadValuesAreRefused) {
    server::Settings defaults;
    // The JSON below does not mention threads, so the 2 expected in the result shows that absent
    // keys are taken from the defaults passed in.
    defaults.threads = 2;
    const auto s = server::Settings::parse(R"({"port": 0, "request_timeout_ms": 250})", defaults);
    EXPECT_EQ(s.port, 0);
    EXPECT_EQ(s.requestTimeout.count(), 250);
    EXPECT_EQ(s.threads, 2u);
    // Set neither here nor in the JSON, so this is the initial value of server::Settings itself.
    EXPECT_EQ(s.noticePort, 15030);
    // Each refusal names the key and what was wrong; one bad key refuses the whole file.
    for (const auto& [json, message] : std::vector<std::pair<std::string, std::string>>{
             {R"({"port": 70000})", "port must be in 0..65535, not 70000"},
             {R"({"address": 1})", "address must be a text, not 1"},
             {R"({"threads": 2, "conection_cap": 5})", "unknown key \"conection_cap\""},
             {R"({"log_stderr": "no"})", "log_stderr must be true or false"},
             {R"({"log_level": "loud"})", "log_level must be debug, info, warning or error, not \"loud\""},
             {R"({"port": 1, "threads": 2, "port": 2})", "key \"port\" is written twice"},
         }) {
        // A repeated key needs a check during parsing: in a finished nlohmann::json object one of
        // the two port values would already be gone without a trace.
        try {
            server::Settings::parse(json, defaults);
            ADD_FAILURE() << "accepted: " << json;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
    // The shipped file holds every key there is, and only those.
    const auto shipped = server::Settings::load(
        std::filesystem::path(GAME_SOURCE_DIR) / "resources/server/settings.json", defaults);
    // Read a second time as plain JSON, because the parsed Settings no longer tells which keys the
    // file wrote.
    std::ifstream in(std::filesystem::path(GAME_SOURCE_DIR) / "resources/server/settings.json");
    // The leading space lets the first key match the " key=" pattern used below, which keeps a key
    // from matching the tail of a longer one.
    const std::string described = " " + shipped.describe();
    std::size_t keys = 0;
    const auto file = nlohmann::json::parse(in);
    // The operator's guide explains each of them.
    std::ifstream guideFile(std::filesystem::path(GAME_SOURCE_DIR) / "docs/OPERATING.md");
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string guide((std::istreambuf_iterator<char>(guideFile)), std::istreambuf_iterator<char>());
    // A new setting therefore has to appear in three places: the shipped file, describe() and a
    // table row of the guide with the key in backticks.
    for (const auto& item : file.items()) {
        EXPECT_NE(described.find(" " + item.key() + "="), std::string::npos) << item.key();
        EXPECT_NE(guide.find("| `" + item.key() + "` |"), std::string::npos)
            << item.key() << " is not in the guide";
        ++keys;
    }
    // The loop proves that the file's keys are described; the equal count proves that describe()
    // has no further ones. This counts '=' signs, so it relies on no described value containing
    // one.
    EXPECT_EQ(keys, static_cast<std::size_t>(std::count(described.begin(), described.end(), '=')));
}

TEST(Settings, TheDescriptionShowsEveryValueTheKeysBeingPublicOnly) {
    server::Settings s;
    s.storePublicKey = "94c0dab90f5b";
    s.port = 1234;
    const std::string line = s.describe();
    EXPECT_NE(line.find("port=1234"), std::string::npos) << line;
    EXPECT_NE(line.find("store_public_key="), std::string::npos) << line;
    EXPECT_NE(line.find("94c0dab90f5b"), std::string::npos) << line;
    // This key is not set in the test, so its label alone is checked.
    EXPECT_NE(line.find("outside_login_public_key="), std::string::npos) << line;
}

TEST(Secrets, HashesMatchKnownDigestsAndTokensDiffer) {
    EXPECT_EQ(server::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(server::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length no longer fits the first padded block.
    EXPECT_EQ(server::sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // The store's receipts: RFC 4231's second case, and a key longer than the block.
    EXPECT_EQ(server::hmacSha256Hex("Jefe", "what do ya want for nothing?"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // 131 bytes exceed SHA-256's 64-byte block, so HMAC replaces the key by its 32-byte digest
    // before padding; the four bytes of "Jefe" are padded as they are.
    EXPECT_EQ(server::hmacSha256Hex(std::string(131, '\xaa'),
                                    "Test Using Larger Than Block-Size Key - Hash Key First"),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    // A set drops duplicates, so a size of 100 at the end means that no two tokens were equal.
    std::set<std::string> tokens;
    for (int i = 0; i < 100; ++i) {
        const auto token = server::randomToken(16);
        EXPECT_EQ(token.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"),
                  std::string::npos);
        tokens.insert(token);
    }
    EXPECT_EQ(tokens.size(), 100u);
    EXPECT_TRUE(server::equalConstantTime("abc", "abc"));
    EXPECT_FALSE(server::equalConstantTime("abc", "abd"));
    // A matching prefix is not enough: texts of different length must compare unequal.
    EXPECT_FALSE(server::equalConstantTime("abc", "ab"));
}

TEST(RecordTexts, IdsNarrowOnlyWhenTheyFitAndTextTravelsAsHex) {
    EXPECT_EQ(server::netPlayerId(100000000), 100000000);
    EXPECT_EQ(server::netPlayerId(999999999), 999999999);
    EXPECT_EQ(server::netPlayerId(-1), -1);
    // The largest 32-bit signed value still fits; one more has to throw.
    EXPECT_EQ(server::netPlayerId(2147483647), 2147483647);
    EXPECT_THROW(server::netPlayerId(2147483648), std::out_of_range);
    EXPECT_THROW(server::netPlayerId(4294967296 + 123456789), std::out_of_range);  // would wrap to a real id
    // One below the smallest 32-bit value; cut to 32 bits it would become 2147483647, which is a
    // valid result above.
    EXPECT_THROW(server::netPlayerId(-2147483649), std::out_of_range);

    // One byte for the letter and three for the character, in upper-case hex joined by dashes. The
    // expected bytes rely on the source being compiled as UTF-8.
    EXPECT_EQ(server::hexUtf8("A夜"), "41-E5-A4-9C");
    EXPECT_EQ(server::hexUtf8(""), "");
}

}  // namespace
