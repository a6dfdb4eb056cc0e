// The older gallery layout's two components, which no scene binds: a picture's set-up and the back
// button that puts the pictures home.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "foundation/Common_Resources.h"
#include "progression/GalleryLegacy.h"
#include "tests/support/EngineFixture.h"

namespace {

using GalleryLegacyTest = support::EngineFixture;

// The same picture is set up first as unlocked and then as locked, so the second call must also
// take away the sprite the first one put there.
TEST_F(GalleryLegacyTest, APictureShowsItsEventPictureOrItsLock) {
    auto* picture = engine::GameObject::Create("Picture");
    picture->UseRectTransform();
    auto* image = picture->AddComponent<engine::Image>();
    auto* show = picture->AddComponent<gallery_show>();
    show->lockimage = engine::GameObject::Create("Lock", picture);
    show->leave = engine::GameObject::Create("Leave", picture);
    // The object starts hidden, so its showing after the click can be put down to the click.
    show->leave->SetActive(false);
    show->Setup(Story::StoryOne, 1, true);
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite, Common_Resources::Get_CGSprite(Story::StoryOne, 1));
    EXPECT_FALSE(show->lockimage->activeSelf());
    show->click();
    EXPECT_TRUE(show->leave->activeSelf());
    // Hidden again for the locked case, since otherwise the object left over from the first click
    // would look like an answer to the second.
    show->leave->SetActive(false);
    show->Setup(Story::StoryOne, 2, false);
    EXPECT_FALSE(image->sprite);
    EXPECT_TRUE(show->lockimage->activeSelf());
    show->click();
    EXPECT_FALSE(show->leave->activeSelf()) << "a hidden picture leads nowhere";
}

// One click has to move the pictures, reset their scale, swap the galleries' buttons and hide both
// the old gallery and the button pressed.
TEST_F(GalleryLegacyTest, TheBackButtonPutsEveryPictureHomeAndHidesTheOpenGallery) {
    auto* open = engine::GameObject::Create("Open");
    auto* home = engine::GameObject::Create("Home");
    auto* back = engine::GameObject::Create("Back");
    back->SetActive(false);
    // With two pictures, a move that lost its place as children leave the open gallery would leave
    // one behind. Their places differ, x 0 and x 10, so each must get its own.
    for (int i = 0; i < 2; ++i) {
        auto* picture = engine::GameObject::Create("Picture" + std::to_string(i), open);
        picture->AddComponent<gallery_show>()->daulfy = {10.0f * i, 5, 0};
        picture->transform()->setLocalScale({3, 3, 3});
    }
    auto* button = engine::GameObject::Create("Return");
    auto* ret = button->AddComponent<gallery_return>();
    ret->current_gallery = open;
    ret->target_gallery = home;
    ret->backbutton = back;
    ret->click();
    ASSERT_EQ(home->childCount(), 2);
    EXPECT_EQ(open->childCount(), 0);
    // The second picture is second in its new parent too, stands at its own stored place and is
    // back at scale 1 from 3.
    EXPECT_EQ(home->GetChild(1)->transform()->localPosition().x, 10);
    EXPECT_EQ(home->GetChild(1)->transform()->localScale().x, 1);
    EXPECT_TRUE(back->activeSelf());
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(open->activeSelf());
}

}  // namespace
