// The kinds' table: each family lists its kinds once, and building the table names a kind with no
// handler or two.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "story/StoryTriggerType.h"
#include "story/kinds/KindTable.h"

namespace {

using Kind = StoryTriggerType;

// The tests compare only the addresses of these runners. Their bodies differ, so a linker that
// merges identical functions cannot give both the same address.
bool RunA(const KindCall&) { return true; }
bool RunB(const KindCall&) { return false; }

// Compares the full text, so a reworded message fails the positive checks but lets the negative
// ones pass unnoticed.
bool Has(const KindTable& table, const std::string& problem) {
    const auto& all = table.Problems();
    return std::find(all.begin(), all.end(), problem) != all.end();
}

TEST(KindTable, TheGamesFamiliesRunEveryAcceptedKindOnce) {
    const KindTable& table = KindTable::Story();
    // The streamed message is evaluated only on failure, when the list has a front element.
    EXPECT_TRUE(table.Problems().empty()) << table.Problems().front();
    // Starts at -1 and ends one past Last, so the numbers just outside the range are checked as
    // well.
    for (std::int32_t kind = -1; kind <= StoryTriggerKinds::Last + 1; ++kind) {
        SCOPED_TRACE(kind);
        const bool runs = !StoryTriggerKinds::IsRejected(kind) && !StoryTriggerKinds::IsNoOp(kind);
        EXPECT_EQ(table.Find(kind) != nullptr, runs);
    }
}

TEST(KindTable, NamesAKindWithNoHandlerOrTwoAndAKindThatIsNotRun) {
    constexpr std::array<KindEntry, 2> first{
        {{Kind::ShowChat, &RunA}, {Kind::ChangeGamePlaySceneObject, &RunA}}};
    constexpr std::array<KindEntry, 2> second{
        {{Kind::ChangeGamePlaySceneObject, &RunB}, {static_cast<Kind>(19), &RunB}}};
    const std::array<KindFamily, 2> families{{{"First", first}, {"Second", second}}};
    const KindTable table(families);

    EXPECT_TRUE(Has(table, "trigger kind 2 (ChangeGamePlaySceneObject) has two handlers: First and Second"));
    EXPECT_TRUE(Has(table, "Second lists trigger kind 19, which is not run"));
    EXPECT_TRUE(Has(table, "trigger kind 3 (SwitchToOtherScene) has no handler"));
    EXPECT_FALSE(Has(table, "trigger kind 1 (ShowChat) has no handler"));
    EXPECT_FALSE(Has(table, "trigger kind 29 has no handler")) << "a kind that does nothing needs none";
    // One line for each accepted kind but the two listed, and the two above.
    EXPECT_EQ(table.Problems().size(), 61u - 2u + 2u);

    EXPECT_EQ(table.Find(2), &RunA) << "a kind listed twice keeps the first family's runner";
    // Find gives null both for a kind that is not run and for an accepted one without a handler;
    // only Problems tells them apart.
    EXPECT_EQ(table.Find(19), nullptr);
    EXPECT_EQ(table.Find(3), nullptr);
}

}  // namespace
