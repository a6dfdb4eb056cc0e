// The title's gallery as shipped: what the achievement record unlocks, the zoom on the virtual
// clock, the phone and the idol.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "progression/GalleryPanel.h"
#include "tests/progression/TitleSceneFixture.h"

namespace {

class GalleryPanelTest : public TitleSceneFixture {
protected:
    // The record 909 leaves, then the gallery button's completion.
    GalleryPanel* open(std::initializer_list<int> achievements) {
        std::map<int, std::string> entries;
        // Each entry has the form chapter;achievement, with the chapter worked out from the ID:
        // 1401 gives (1401 - 1000) / 100 = 4 and so "4;1401", while 1503 gives "5;1503".
        for (int id : achievements)
            entries[id] = std::to_string((id - 1000) / 100) + ";" + std::to_string(id);
        Common_Valuable::PlayerAchievementRecord =
            std::map<Story, std::map<int, std::string>>{{Story::StoryOne, entries}};
        // The record must be in place before this call, because the callback opens the gallery and
        // the pictures are unlocked from what it finds there.
        title->GetPlayerAchievementRecord_CallBack(true);
        auto* gallery = dynamic_cast<GalleryPanel*>(title->CG_Panel.get());
        EXPECT_NE(gallery, nullptr) << "Title places the gallery";
        EXPECT_TRUE(gallery && gallery->IsOpen());
        return gallery;
    }
    // Finds a picture by its achievement and skips empty slots. An unknown ID gives null, which
    // the tests do not check, so they ask for the four shipped pictures, 1401 to 1404.
    static GalleryItem* item(GalleryPanel& gallery, int achievement) {
        for (const auto& it : gallery.galleryItems)
            if (it && it->achievementID == achievement) return it.get();
        return nullptr;
    }
    // A reference whose object is missing or destroyed counts as not shown.
    static bool shown(const engine::Ref<engine::GameObject>& object) {
        return object && object->activeSelf();
    }
};

// One picture and two of the three selfies are in the record. The gap at 1502 shows that selfies
// are matched one by one and not counted from the start.
TEST_F(GalleryPanelTest, TheRecordUnlocksItsPicturesAndSelfiesOnlyAndALockedTapSaysSo) {
    GalleryPanel* gallery = open({1401, 1501, 1503});
    ASSERT_NE(gallery, nullptr);
    ASSERT_EQ(gallery->galleryItems.size(), 4u);
    EXPECT_TRUE(item(*gallery, 1401)->unlocked);
    EXPECT_EQ(item(*gallery, 1401)->gameObject()->GetComponent<engine::Image>()->color.a, 0)
        << "the cover clears";
    for (int locked : {1402, 1403, 1404}) EXPECT_FALSE(item(*gallery, locked)->unlocked) << locked;
    ASSERT_EQ(gallery->selfieItems.size(), 3u);
    EXPECT_TRUE(shown(gallery->selfieItems[0]));
    EXPECT_FALSE(shown(gallery->selfieItems[1]));
    EXPECT_TRUE(shown(gallery->selfieItems[2]));

    tap("Canvas/GalleryPanel/Grid/Item1402");
    EXPECT_EQ(boxText(), text("GalleryItemNotYetUnlock_Text"));
    EXPECT_FALSE(item(*gallery, 1402)->zoomRect->gameObject()->activeSelf());
    // The message box is answered before the phone is tapped, so the next taps are not made with
    // it still open.
    MessageBox::Share()->RightButton_OnClick();
    tap("Canvas/GalleryPanel/PhoneButton");
    EXPECT_TRUE(shown(gallery->phonePanel));
    tap("Canvas/GalleryPanel/Phone");
    EXPECT_FALSE(shown(gallery->phonePanel)) << "the phone's own button closes it";
}

// Achievement 1401 unlocks a picture but no selfie, so the phone has nothing to show and must
// answer with a message instead of opening.
TEST_F(GalleryPanelTest, WithoutASelfieThePhoneAnswersWithItsBox) {
    GalleryPanel* gallery = open({1401});
    ASSERT_NE(gallery, nullptr);
    EXPECT_FALSE(gallery->haveSelfiePhoto);
    tap("Canvas/GalleryPanel/PhoneButton");
    EXPECT_EQ(boxText(), text("CGGallery_NoSelfieYet_Text"));
    EXPECT_FALSE(shown(gallery->phonePanel));
}

TEST_F(GalleryPanelTest, AZoomEndsAtTheScreensWidthAndItsCloseFadesBackToThePlaceSizeAndTilt) {
    GalleryPanel* gallery = open({1401});
    ASSERT_NE(gallery, nullptr);
    // The screen's width in the title canvas's units.
    const engine::Canvas* canvas = engine::GameObject::Find("Canvas")->GetComponent<engine::Canvas>();
    // Screen pixels become canvas units by dividing by the scale factor: 1080 pixels at a factor
    // of 2, for example, would be 540 units.
    const float width = static_cast<float>(engine::Screen::width()) / canvas->scaleFactor();
    EXPECT_FLOAT_EQ(gallery->viewWidth, width);
    GalleryItem* picture = item(*gallery, 1401);
    engine::RectTransform& zoom = *picture->zoomRect;
    // Place, size and tilt are copied before the tap, because the rect itself is what the zoom
    // changes.
    const engine::Vector3 home = zoom.localPosition();
    const engine::Vector2 size = zoom.sizeDelta();
    const float tilt = zoom.localEulerAngles().z;
    // With an upright thumbnail the later checks on the angle would hold even if nothing had
    // turned it.
    ASSERT_NE(tilt, 0) << "the shipped thumbnail is tilted";

    tap("Canvas/GalleryPanel/Grid/Item1401");
    EXPECT_TRUE(zoom.gameObject()->activeSelf());
    EXPECT_TRUE(shown(gallery->enlargeBlocker));
    EXPECT_FALSE(gallery->BackButton->gameObject()->activeSelf());
    // Half of the half-second fade has passed, so the alpha should be near 0.5.
    step(0.25);
    EXPECT_NEAR(picture->zoomImg->color.a, 0.5, 0.05) << "fading in over half a second";
    // Together 1.25 s have passed, more than the 0.5 s of fade and 0.5 s of enlarging, so the
    // picture must have come to rest.
    step(1.0);  // the fade, then the enlarge of 0.5 s
    EXPECT_FALSE(picture->fadingIn || picture->enlarge);
    EXPECT_NEAR(zoom.sizeDelta().x, width, 0.01);
    // The height follows from the width: at a width of 1080 it would be 810.2.
    EXPECT_NEAR(zoom.sizeDelta().y, width * 810.2f / 1080, 0.2) << "the picture's proportions kept";
    EXPECT_NEAR(zoom.localPosition().x, 0, 0.01);
    EXPECT_NEAR(zoom.localPosition().y, 0, 0.01);
    EXPECT_NEAR(zoom.localEulerAngles().z, 0, 0.01);
    EXPECT_FALSE(shown(gallery->enlargeBlocker)) << "taps reach the zoom once it stands";

    tap("Canvas/GalleryPanel/EnlargedCancel");
    EXPECT_TRUE(gallery->BackButton->gameObject()->activeSelf());
    step(0.25);
    EXPECT_TRUE(zoom.gameObject()->activeSelf());
    EXPECT_NEAR(picture->zoomImg->color.a, 0.5, 0.05);
    // This brings the closing fade to 0.55 s, just past its half second, so the picture is hidden
    // and the rect restored.
    step(0.3);
    EXPECT_FALSE(zoom.gameObject()->activeSelf());
    // These are exact comparisons: the close has to put the stored values back, not merely come
    // near them, or repeated zooms would drift.
    EXPECT_EQ(zoom.localPosition().x, home.x);
    EXPECT_EQ(zoom.localPosition().y, home.y);
    EXPECT_EQ(zoom.sizeDelta().x, size.x);
    EXPECT_EQ(zoom.sizeDelta().y, size.y);
    EXPECT_EQ(zoom.localEulerAngles().z, tilt);
    EXPECT_FALSE(shown(gallery->enlargeBlocker));
}

TEST_F(GalleryPanelTest, TheBackKeyMidZoomRestoresAtOnceAndReturnsToTheExtras) {
    GalleryPanel* gallery = open({1401});
    ASSERT_NE(gallery, nullptr);
    GalleryItem* picture = item(*gallery, 1401);
    const engine::Vector2 size = picture->zoomRect->sizeDelta();
    tap("Canvas/GalleryPanel/Grid/Item1401");
    // At 0.7 s the fade of 0.5 s is over and the enlarging runs until 1.0 s, so the key arrives
    // while the size is changing.
    step(0.7);
    ASSERT_TRUE(picture->enlarge);
    // A single press does everything at once: it ends the zoom without the closing fade, restores
    // the size, closes the gallery and returns to the extras.
    input.pressBack();
    EXPECT_FALSE(picture->fadingIn || picture->enlarge || picture->fadingOut);
    EXPECT_FALSE(picture->zoomRect->gameObject()->activeSelf());
    EXPECT_EQ(picture->zoomRect->sizeDelta().x, size.x);
    EXPECT_FALSE(shown(gallery->enlargedCancel));
    EXPECT_FALSE(shown(gallery->enlargeBlocker));
    EXPECT_TRUE(gallery->BackButton->gameObject()->activeSelf());
    EXPECT_FALSE(gallery->IsOpen());
    EXPECT_EQ(title->currentUI.get(), title->Extra_content_panel.get());
}

TEST_F(GalleryPanelTest, SeededIdolTapsPickVoicesFromOneToNinetyNine) {
    engine::Random::InitState(51);
    // Both start outside the range from 1 to 99, so the first voice drawn replaces them.
    int lowest = 1000, highest = 0;
    // Spread evenly, 3000 draws would give each of the 99 voices about 30, so both ends should
    // turn up. A 0 or a 100 would show in the lowest or highest value.
    for (int i = 0; i < 3000; ++i) {
        const int voice = GalleryPanel::PickIdolVoice();
        lowest = std::min(lowest, voice);
        highest = std::max(highest, voice);
    }
    EXPECT_EQ(lowest, 1);
    EXPECT_EQ(highest, 99);
}

}  // namespace
