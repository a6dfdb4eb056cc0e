// The season-preview button beside a side-story item, both built from one template: the preview
// takes the item's configured fields, starts locked and leaves its button unbound.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/ui/Selectable.h"
#include "progression/NewSeasonPreviewButton.h"
#include "tests/support/EngineFixture.h"

namespace {

// Instantiates a single template in which a preview button and a side-story item are siblings,
// then compares the two after one frame. The item serves as the control: both go through the same
// loading, so a difference in their click listeners comes from the components and not from how the
// template was read.
class NewSeasonPreviewButtonTest : public support::EngineFixture {};

TEST_F(NewSeasonPreviewButtonTest, TakesTheItemsFieldsStartsLockedAndBindsNoClick) {
    // A ref names an object by its path in the template, as in Preview/Lock for the child, and a
    // part after # picks a component on that object.
    const auto source = engine::Template::Parse(R"({
        "name": "Entries",
        "children": [
          { "name": "Preview", "components": [
              { "type": "Button" },
              { "type": "NewSeasonPreviewButton", "itembutton": { "ref": "Preview#Button" },
                "lockImage": { "ref": "Preview/Lock" }, "sideStory_id": 13 } ],
            "children": [ { "name": "Lock" } ] },
          { "name": "Item", "components": [
              { "type": "Button" },
              { "type": "SideStoryPanel_SideStoryItem", "itembutton": { "ref": "Item#Button" } } ] }
        ] })",
                                                "preview test");
    ASSERT_TRUE(source);
    engine::GameObject* made = engine::Instantiate(*source, nullptr);
    ASSERT_NE(made, nullptr);
    // The checks wait for one frame, so that whatever the components do at their start is already
    // visible in the listener counts.
    stepFrames(1);
    auto* preview = made->transform()->Find("Preview")->gameObject()->GetComponent<NewSeasonPreviewButton>();
    auto* item = made->transform()->Find("Item")->gameObject()->GetComponent<SideStoryPanel_SideStoryItem>();
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(item, nullptr);

    EXPECT_TRUE(preview->fragmentLock);
    EXPECT_EQ(preview->SideStory_ID(), 13);
    // This one is an assertion because the listener count below is read through the reference.
    ASSERT_TRUE(preview->itembutton);
    EXPECT_TRUE(preview->lockImage);
    EXPECT_EQ(preview->itembutton->onClick.listenerCount(), 0u);
    EXPECT_EQ(item->itembutton->onClick.listenerCount(), 1u) << "the item binds its press";
}

}  // namespace
