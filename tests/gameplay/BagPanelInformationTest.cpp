/*
 * Fills the item information panel from an item record, then switches to the enlarged view and
 * back. The panel is put together by hand from bare objects, and its click handlers are called
 * directly instead of through input.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/Item.h"
#include "gameplay/Bag_ItemInformation_Panel.h"
#include "tests/support/HostFixture.h"

namespace {

class BagPanelInformation : public BareHostFixture {};

TEST_F(BagPanelInformation, FillsFromTheMasterAndTogglesTheEnlargedView) {
    auto* object = engine::GameObject::Create("ItemInfo");
    auto* panel = object->AddComponent<Bag_ItemInformation_Panel>();
    panel->ItemName = engine::GameObject::Create("Name", object)->AddComponent<engine::Text>();
    panel->ItemInformation = engine::GameObject::Create("Info", object)->AddComponent<engine::Text>();
    panel->EnlargedObject = engine::GameObject::Create("Enlarged", object);
    panel->Init();

    Item key;
    key.id = 1003;
    key.itemName = "Brass key";
    key.itemInformation = "A small old key.";
    panel->SetUpPanel(key);
    EXPECT_EQ(panel->ItemName->text, "Brass key");
    EXPECT_EQ(panel->ItemInformation->text, "A small old key.");

    // Enlarging disables the text component and not its object, so the texts are checked with
    // enabled() and the enlarged view with activeSelf().
    panel->ItemImageOnClick();
    EXPECT_TRUE(panel->EnlargedObject->activeSelf());
    EXPECT_FALSE(panel->ItemName->enabled());
    panel->EnlargedOnClick();
    EXPECT_FALSE(panel->EnlargedObject->activeSelf());
    EXPECT_TRUE(panel->ItemInformation->enabled());
}

}  // namespace
