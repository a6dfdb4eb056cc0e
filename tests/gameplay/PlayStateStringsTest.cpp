/*
 * Checks the texts for the bag, the changed backgrounds and the chat answers in both directions.
 * Entries are separated by ";" and their fields by "_", "$" or "%", depending on the text. The
 * writers are held against literal strings, which fixes the format that the readers are then
 * tested with.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "gameplay/PlayStateStrings.h"

namespace {

using S = PlayStateStrings;

TEST(PlayStateStringsTest, WritersProduceTheSavedFormats) {
    EXPECT_EQ(S::BagItemString({{1003, 2}, {1005, -1}}), "1003_2;1005_-1");
    EXPECT_EQ(S::BagItemString({}), "");

    S::Backgrounds backgrounds;
    backgrounds[1][0] = 5;
    backgrounds[1][2] = 7;
    backgrounds[1][0] = 6;  // a changed view keeps its place, with the last picture
    backgrounds[2][1] = 9;
    EXPECT_EQ(S::SceneBackgroundString(backgrounds), "1$0$6;1$2$7;2$1$9");
    EXPECT_EQ(S::SceneBackgroundString({}), "");

    S::Choices choices;
    choices[12] = {2, 1};
    choices[15] = {3};
    EXPECT_EQ(S::ChoiceSelectionString(choices), "12%2_1;15%3");
}

TEST(PlayStateStringsTest, ReadersGiveBackWhatTheWritersWrote) {
    const S::BagEntries bag{{1003, 2}, {1005, -1}, {1004, -2}};
    EXPECT_EQ(S::ReadBagItemString(S::BagItemString(bag)), bag);
    EXPECT_TRUE(S::ReadBagItemString("").empty());

    const auto backgrounds = S::ReadSceneBackgroundString("1$0$5;2$1$9");
    ASSERT_EQ(backgrounds.size(), 2u);
    EXPECT_EQ(backgrounds.at(1).at(0), 5);
    EXPECT_EQ(backgrounds.at(2).at(1), 9);
    EXPECT_EQ(S::SceneBackgroundString(backgrounds), "1$0$5;2$1$9");

    const auto choices = S::ReadChoiceSelectionString("12%2_1;15%3");
    EXPECT_EQ(S::ChoiceSelectionString(choices), "12%2_1;15%3");
    EXPECT_EQ(choices.at(12), (std::vector<int>{2, 1}));
}

// A damaged save must cost only the damaged entry, never a partial number or a shifted field.
TEST(PlayStateStringsTest, MalformedEntriesAreSkippedWithALogLine) {
    // Covers a wrong number, too few fields, too many fields, and digits followed by a letter
    // together with an empty entry.
    struct Case {
        const char* bag;
        S::BagEntries expected;
    };
    const Case cases[] = {
        {"1003_2;x_1;1005_-1", {{1003, 2}, {1005, -1}}},
        {"1003;1005_-2", {{1005, -2}}},
        {"1003_2_9;1004_1", {{1004, 1}}},
        {"12a_1;;1001_1", {{1001, 1}}},
    };
    for (const Case& c : cases) {
        // Emptying the log makes each case produce its own message.
        engine::Log::clear();
        EXPECT_EQ(S::ReadBagItemString(c.bag), c.expected) << c.bag;
        EXPECT_TRUE(engine::Log::contains("malformed")) << c.bag;
    }
    // The first entry lacks its picture and the second has a letter for it, so only view 2 is
    // left.
    EXPECT_EQ(S::SceneBackgroundString(S::ReadSceneBackgroundString("1$0;1$1$x;1$2$7")), "1$2$7");
    // The empty answer behind "_" costs the whole entry: the valid 2 of part 12 is not kept
    // either.
    EXPECT_EQ(S::ChoiceSelectionString(S::ReadChoiceSelectionString("12%2_;15%3;x%1")), "15%3");
}

}  // namespace
