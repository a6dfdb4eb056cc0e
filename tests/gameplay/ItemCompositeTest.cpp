/*
 * Checks how a held item is combined with a target: the target's id is searched in the held item's
 * combination list, and the position found picks the output and the post-trigger. The output is
 * returned, while the post-trigger is left in a static string that outlives the call, so the tests
 * seed that string to see whether a lookup wrote it.
 */
#include <gtest/gtest.h>

#include "foundation/Item.h"
#include "gameplay/ItemComposite.h"
#include "tests/support/EngineFixture.h"

namespace {

Item Make(int id, std::vector<std::string> with, std::vector<std::string> out,
          std::vector<std::string> post) {
    Item item;
    item.id = id;
    item.compositeItem_id = std::move(with);
    item.outputItem_id = std::move(out);
    item.postTrigger_id = std::move(post);
    return item;
}

class ItemCompositeTest : public support::EngineFixture {};

TEST_F(ItemCompositeTest, LooksUpTheHeldItemsListsOnly) {
    // The lists pair up by position. Target 15 sits at index 2 and gives "30;31;32", but the
    // trigger list ends at index 1, so the trigger becomes empty. Target 14 at index 1 gives "20"
    // and "7".
    const Item twelve = Make(12, {"", "14", "15"}, {"", "20", "30;31;32"}, {"", "7"});
    const Item fifteen = Make(15, {""}, {""}, {""});
    ItemComposite::afterTriggerString = "stale";

    EXPECT_EQ(ItemComposite::Try_CompositeV2(Story::StoryOne, twelve, fifteen), "30;31;32");
    EXPECT_EQ(ItemComposite::afterTriggerString, "") << "no post-trigger at that position";
    EXPECT_EQ(ItemComposite::Try_CompositeV2(Story::StoryOne, fifteen, twelve), std::nullopt);

    const Item fourteen = Make(14, {""}, {""}, {""});
    EXPECT_EQ(ItemComposite::Try_CompositeV2(Story::StoryOne, twelve, fourteen), "20");
    EXPECT_EQ(ItemComposite::afterTriggerString, "7");

    ItemComposite::afterTriggerString = "kept";
    EXPECT_EQ(ItemComposite::Try_CompositeV2(Story::StoryOne, twelve, Make(99, {""}, {""}, {""})),
              std::nullopt);
    EXPECT_EQ(ItemComposite::afterTriggerString, "kept") << "a failed lookup leaves it";
}

TEST_F(ItemCompositeTest, BadEntriesStopTheLookup) {
    const Item target = Make(15, {""}, {""}, {""});
    // The bad entry stands before the matching "15", so the lookup gives up there instead of
    // skipping on to output "3".
    EXPECT_EQ(ItemComposite::Story01_CompositeV2(Make(1, {"x1", "15"}, {"2", "3"}, {}), target),
              std::nullopt);
    EXPECT_TRUE(logged("combination entry 'x1' is not an item number"));
    EXPECT_EQ(ItemComposite::Story01_CompositeV2(Make(1, {"15"}, {}, {}), target), std::nullopt);
    EXPECT_TRUE(logged("combines with 15 into nothing"));
}

}  // namespace
