// The achievement pop-up: what each type fills in, character icons, the tap.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Resources.h"
#include "gameplay/AchieveMessageBox_Panel.h"
#include "tests/support/HostFixture.h"

namespace {

// Builds the pop-up from its real template and gives it pictures of its own, so each test can tell
// by identity which one was chosen.
class AchieveMessageBoxTest : public BareHostFixture {
protected:
    AchieveMessageBoxTest() {
        const auto tree = engine::Template::Load("templates/notebook/AchieveMessageBox_Panel");
        popUp = engine::Instantiate(*tree)->GetComponent<AchieveMessageBox_Panel>();
        for (int i = 0; i < 2; ++i) popUp->AchievementIcon.push_back(Picture());
        for (int i = 0; i < 5; ++i) popUp->CharacterIcon.push_back(Picture());
    }
    // A new sprite on each call. The icon checks compare pointers, so two pictures with equal
    // pixels still count as different.
    static std::shared_ptr<engine::Sprite> Picture() {
        return engine::Sprite::Create(std::make_shared<engine::Texture2D>(2, 2));
    }
    std::shared_ptr<engine::Sprite>& icon() { return popUp->MessageIcon->sprite; }
    AchieveMessageBox_Panel* popUp = nullptr;
};

TEST_F(AchieveMessageBoxTest, EachTypeFillsItsTextIconAndInvitation) {
    popUp->Setup(1);
    EXPECT_EQ(popUp->MessageText->text, "New character unlocked");
    EXPECT_EQ(popUp->ClickText->text, "Tap to see");
    // 1102 picks index 1. By the same count 1106 would be index 5, one past the five pictures, so
    // the icon stays as it was.
    popUp->SetupIcon(1102);
    EXPECT_EQ(icon(), popUp->CharacterIcon[1]);
    popUp->SetupIcon(1106);
    EXPECT_EQ(icon(), popUp->CharacterIcon[1]) << "not a character achievement";

    popUp->Setup(3);
    EXPECT_EQ(popUp->MessageText->text, "New ending unlocked");
    // Type 1 left "Tap to see" here; a type without an invitation has to clear it.
    EXPECT_EQ(popUp->ClickText->text, "");
    EXPECT_EQ(icon(), popUp->AchievementIcon[1]);

    // Only the tap's type changes: text and icon are still those of type 3.
    popUp->Setup(8);
    EXPECT_EQ(popUp->onclicktype, 8);
    EXPECT_EQ(popUp->MessageText->text, "New ending unlocked") << "types 7 to 10 keep the banner";
    EXPECT_EQ(icon(), popUp->AchievementIcon[1]);

    popUp->Setup(12);
    EXPECT_EQ(popUp->MessageText->text, "A new victim");
    EXPECT_EQ(popUp->ClickText->text, "Tap to see");
    EXPECT_EQ(icon(), Common_Resources::Get_AchievementSprite(11)) << "the new-clue picture";
}

TEST_F(AchieveMessageBoxTest, TheTapGoesWhereTheTypeSays) {
    popUp->Setup(6);
    popUp->MessageButton->Press();
    EXPECT_TRUE(logged("'mappanel_nomap'")) << "the map, and there is none";
    popUp->Setup(2);
    popUp->MessageButton->Press();
    // The one entry is from the first press; the second adds none.
    EXPECT_EQ(logCount("'mappanel_nomap'"), 1u) << "a side story's banner goes nowhere";
}

// The showing line is the engine's own, not the switchable log's, so it is there with that log off.
TEST_F(AchieveMessageBoxTest, ShowingIsWrittenToTheEngineLog) {
    AltDebug::Debug::Enable = false;
    // Drops what building the pop-up may have logged, so the count covers this call alone.
    engine::Log::clear();
    popUp->MessageBox_Show();
    EXPECT_EQ(engine::Log::count("ACHIEVE MESSAGE SHOWING"), 1u);
}

}  // namespace
