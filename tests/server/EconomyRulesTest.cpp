/*
 * Checks the economy section of the server rules from both sides: the shipped rules.json must
 * agree with the chat scripts and a few pinned values, and small hand-made sections with a fault
 * must be refused. The first test loads the real file and compares its paid answers with prices
 * read from the story XML of three languages. The second feeds JSON text straight to the parser,
 * so it needs no files.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <tuple>

#include "server/Rules.h"

namespace {

const std::filesystem::path kRoot = GAME_SOURCE_DIR;

TEST(EconomyRules, PaidAnswersArePricedAsTheChatScriptsPriceThem) {
    const auto rules = server::Rules::load(kRoot / "resources/server/rules.json");
    for (const char* lang : {"en", "zh_tw", "zh_cn"}) {
        // Keyed by chapter, part, answer and price, so a changed price shows up as one tuple
        // missing and another one extra.
        std::set<std::tuple<int, int, int, int>> scripted;
        for (const auto& file :
             std::filesystem::directory_iterator(kRoot / "resources/TextAsset" / lang / "story01")) {
            const std::string name = file.path().stem().string();  // ChapterNN
            if (!name.starts_with("Chapter")) continue;
            // The prefix is seven characters long, so "Chapter07" leaves "07" and gives 7. A name
            // with no digits after the prefix would make stoi throw and fail the test.
            const int chapter = std::stoi(name.substr(7));
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_file(file.path().c_str())) << file.path();
            // Only answers carrying a DiamondAmount are taken; free answers must therefore have no
            // entry in the rules either. A missing part_ID or Choose reads as 0.
            for (auto answer : doc.select_nodes("//Part/Answer[@DiamondAmount]"))
                scripted.emplace(chapter, answer.node().parent().attribute("part_ID").as_int(),
                                 answer.node().attribute("Choose").as_int(),
                                 answer.node().attribute("DiamondAmount").as_int());
        }
        std::set<std::tuple<int, int, int, int>> priced;
        for (const auto& p : rules.economy.paidAnswers)
            priced.emplace(p.chapter, p.part, p.answer, p.diamonds);
        // Equality works in both directions: a scripted price absent from the rules fails, and so
        // does a rule no script asks for. Each language is compared with the same rules, so the
        // three must also agree among themselves.
        EXPECT_EQ(priced, scripted) << lang;
    }
    // Every account owns the default skin; the paid draws are the shop's draw items.
    EXPECT_EQ(rules.economy.ownedSkins, std::vector<int>{101});
    EXPECT_EQ(rules.economy.drawPacks, (std::map<int, int>{{231, 5}, {232, 10}}));
    EXPECT_EQ(rules.economy.shop.size(), 26u);
    // Request 1603 names a sector of the wheel; each grants what the wheel shows.
    EXPECT_EQ(rules.economy.adDiamondRewards,
              (std::map<int, int>{{1, 1}, {2, 2}, {3, 1}, {4, 2}, {5, 1}, {6, 3}}));
}

TEST(EconomyRules, ASectionWithAnyFaultIsRefusedWhole) {
    const std::vector<std::string> bad{
        R"({"cards": [{"id": 1, "diamonds": 1, "keys": 1}]})",
        R"({"cards": [{"id": 1}]})",
        R"({"cards": [{"id": 117, "skin": 117}]})",
        R"({"cards": [{"id": 1, "diamonds": 1}, {"id": 1, "keys": 1}]})",
        R"({"cards": [{"id": 5, "skin": 105}, {"id": 1, "keys": 1}]})",
        R"({"cards": [{"id": 1, "keys": 1, "weight": 0}]})",
        R"({"daily_draws": 3})",
        R"({"unlimited_replay": [{"chapter": 1, "keys": 6}, {"chapter": 3, "keys": 8}]})",
        R"({"paid_answers": [{"chapter": 1, "part": 5, "answer": 2, "diamonds": 0}]})",
        R"({"paid_answers": [{"chapter": 1, "part": 5, "answer": 2, "diamonds": 5}, {"chapter": 1, "part": 5, "answer": 2, "diamonds": 3}]})",
        R"({"seven_days": [{"diamonds": 1}]})",
        R"({"shop": [{"id": 201, "texts": {"en": "x"}}]})",
        R"({"shop": [{"id": 201, "texts": {"0": "a#b"}}]})",
        R"({"shop": [{"id": 201, "product": "crystal_5"}, {"id": 202, "product": "crystal_5"}]})",
        R"({"events": [{"id": 1, "shop_item": 151}]})",
        R"({"draw_packs": [{"shop_item": 231, "draws": 0}]})",
        R"({"owned_skins": [7]})",
        R"({"owned_skins": []})",
        R"({"owned_skins": "none"})",
        R"({"voice_multiplier": -2})",
        R"({"ad_diamond_rewards": [{"id": 1, "diamonds": 1}, {"id": 2, "diamonds": 2}, {"id": 3, "diamonds": 3}]})",
        R"({"ad_diamond_rewards": [{"id": 1, "diamonds": 1}, {"id": 2, "diamonds": 2}, {"id": 3, "diamonds": 1},
                                   {"id": 4, "diamonds": 2}, {"id": 5, "diamonds": 0}, {"id": 6, "diamonds": 3}]})",
        R"({"ad_diamond_rewards": [{"id": 1, "diamonds": 1}, {"id": 2, "diamonds": 2}, {"id": 3, "diamonds": 1},
                                   {"id": 4, "diamonds": 2}, {"id": 5, "diamonds": 1}, {"id": 7, "diamonds": 3}]})",
    };
    // Taken by value because the text is edited below while the list is const.
    for (std::string economy : bad) {
        // Each case holds one fault: the owned skins are given where the case is not about them.
        if (economy.find("owned_skins") == std::string::npos) economy.insert(1, R"("owned_skins": [101], )");
        // Inserting at index 1 lands just after the opening brace: {"daily_draws": 3} becomes
        // {"owned_skins": [101], "daily_draws": 3} before it is wrapped.
        const std::string file = R"({"economy": )" + economy + "}";
        EXPECT_THROW(server::Rules::parse(file), std::runtime_error) << economy;
    }
    // The counterpart to the refusals: the inserted owned skins parse by themselves, so they
    // cannot be what made the cases above throw.
    EXPECT_NO_THROW(server::Rules::parse(R"({"economy": {"daily_draws": 0, "owned_skins": [101]}})"));
    EXPECT_THROW(server::Rules::parse(R"({"economy": {"daily_draws": 0}})"), std::runtime_error)
        << "no skin card for the chooser";
}

}  // namespace
