// The tips button's flash: early in the game every 60 s from its first enabling, never again once
// stopped; later not at all.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/media/Animator.h"
#include "engine/media/AnimatorController.h"
#include "engine/resources/Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/PlayerData.h"
#include "progression/TipsBulbButton.h"
#include "tests/support/EngineFixture.h"

namespace {

// Runs the tips button through enabling, waiting and hiding, and reads from its animator whether
// the flash is playing. The helper sets the player and the story record first and hands the button
// back inactive, so a test decides when the first enabling happens. Each call points the object
// and animator members at the newest button, which is the one that flashing() then reports on.
class TipsBulbButtonTest : public support::EngineFixture {
protected:
    // A tips button as Main places it, inactive until the story shows it.
    TipsBulbButton* button(int playerId, int unlocked) {
        Common_Valuable::player().player_id = playerId;
        // The account is created on the first call only; later calls in the same test reuse it and
        // replace its story record.
        if (!account) account = engine::GameObject::Create("ServerLink")->AddComponent<PlayerData>();
        dbPlayerStoryRecord record;
        record.UnlockChapter_ID = unlocked;
        account->playercurrentstoryrecord = record;
        object = engine::GameObject::Create("Ads_GetTips_Button");
        // Deactivated before the component is added, so the component is not enabled until the
        // test activates the object with all its state in place.
        object->SetActive(false);
        animator = object->AddComponent<engine::Animator>();
        animator->setController(
            engine::Resources::Load<engine::AnimatorController>("templates/collection/TipsBulb"));
        return object->AddComponent<TipsBulbButton>();
    }
    bool flashing() const { return animator->GetCurrentAnimatorStateInfo(0).IsName("TipsBulb"); }

    PlayerData* account = nullptr;
    engine::GameObject* object = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(TipsBulbButtonTest, EarlyPlayersSeeItFlashEverySixtySecondsLaterOnesNever) {
    // The limit depends on the player id: with id 7, 40 is the last early value and 41 the first
    // late one, while with id -1 even 51 counts as early.
    const struct {
        int playerId, unlocked;
        bool early;
    } cases[] = {{-1, 0, true}, {-1, 51, true}, {7, 40, true}, {7, 41, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.playerId) + "/" + std::to_string(c.unlocked));
        TipsBulbButton* bulb = button(c.playerId, c.unlocked);
        object->SetActive(true);
        stepFrames(1);
        EXPECT_EQ(bulb->earlyStage, c.early);
        EXPECT_EQ(flashing(), c.early);
        // By 2 s the first flash has ended, so the check further down can only see a new one.
        step(2);
        EXPECT_FALSE(flashing());
        // 2 s and 58.5 s make 60.5 s, just past the repeat at 60 s and soon enough to catch that
        // flash still playing.
        step(58.5);
        EXPECT_EQ(flashing(), c.early) << "the next flash at 60 s";
        // The extra frame after this lets the destruction take effect before the next case builds
        // its own button.
        engine::Destroy(object);
        stepFrames(1);
    }
}

TEST_F(TipsBulbButtonTest, HiddenOutsideAnInvestigationItStopsForGood) {
    TipsBulbButton* bulb = button(-1, 0);
    object->SetActive(true);
    stepFrames(1);
    object->SetActive(false);
    EXPECT_FALSE(bulb->IsInvoking("PlayAnim"));
    object->SetActive(true);
    EXPECT_FALSE(bulb->IsInvoking("PlayAnim")) << "not started again";
    // 61 s is longer than one 60 s period, so a repeat still running would have come due within
    // it.
    step(61);
    EXPECT_FALSE(flashing());

    // The flag is set before the second button is built and hidden, so the only difference from
    // the first half is the investigation.
    Common_Valuable::ply_cur_GPState().isInvestigationMode = true;
    TipsBulbButton* investigating = button(-1, 0);
    object->SetActive(true);
    stepFrames(1);
    object->SetActive(false);
    EXPECT_TRUE(investigating->IsInvoking("PlayAnim")) << "an investigation keeps the flash going";
}

}  // namespace
