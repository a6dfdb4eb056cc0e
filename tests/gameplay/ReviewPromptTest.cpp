// The review prompt of the gameplay scene: offered over the next-branch question after branch 13
// (which is not its chapter's last), once per profile, and its two steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "net/catalogue/ServerLinkSettings.h"
#include "tests/support/HostFixture.h"
#include "tests/support/InputDriver.h"
#include "tests/support/SharedState.h"
#include "title/PlayerReview_Panel.h"

namespace {

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

class ReviewPromptTest : public MainSceneFixture {
protected:
    void SetUp() override {
        engine::Application::setPlatform(platform);
        EnterWithAccount();
        // Cleared after entering, because entering brings in the stored profile. EnterWithAccount
        // leaves the flag alone so that the restart test can see what was stored.
        Common_Valuable::player().reviewed = false;
    }
    void TearDown() override { engine::Application::setPlatform(nullptr); }

    // Also used after the simulated restart, when the panel has to be looked up again because the
    // old pointer belongs to the scene before it.
    void EnterWithAccount() {
        Enter(11);
        auto* account = engine::GameObject::Create("Account")->AddComponent<PlayerData>();
        dbPlayerStoryRecord record;
        record.CurrentChapter_ID = 13;
        record.UnlockChapter_ID = 13;
        account->playercurrentstoryrecord = record;
        Common_Valuable::player().player_id = 7;
        // The cast gives null if the host's panel is of another type, so the check below covers a
        // missing panel and a wrong one.
        review = dynamic_cast<PlayerReview_Panel*>(host->reviewPanel.get());
        ASSERT_NE(review, nullptr) << "Main places the review prompt";
    }
    // Branch 13 ends and its story state came back.
    void EndBranch13() {
        Common_Valuable::choose_branch_id = 13;
        // Calling the callback directly with success takes the place of a reply, so no request has
        // to be made.
        host->CheckPlayerStoryState_CallBack(true);
        MessageBox* box = MessageBox::Share();
        // The question box must be open whether or not the prompt is offered over it; the restart
        // test relies on this to show that only the prompt is missing.
        ASSERT_TRUE(box && box->IsOpen());
        EXPECT_EQ(box->MessageBox_Message->text, Text("BranchNextMessageBox_Text"));
    }
    // Clicks by path through the input driver, so a button that cannot be reached under the panel
    // fails with its name.
    void tap(std::string_view button) {
        ASSERT_TRUE(input.click("Canvas/PlayerReview_Panel/" + std::string(button))) << button;
    }

    // Records the addresses the game asks to open instead of opening them.
    std::shared_ptr<engine::ScriptedApplicationPlatform> platform =
        std::make_shared<engine::ScriptedApplicationPlatform>();
    support::InputDriver input{*this};
    PlayerReview_Panel* review = nullptr;
};

TEST_F(ReviewPromptTest, TwoNosOpenNothingAndAYesAtEitherStepOpensTheStorePage) {
    struct Case {
        std::vector<const char*> taps;
        bool storeOpened;
    };
    const Case cases[] = {
        {{"NoButton", "NoButton"}, false},
        {{"NoButton", "YesButton"}, true},
        {{"YesButton"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps.size() == 1 ? "yes" : std::string("no, then ") + c.taps[1]);
        // All cases share one panel, and a first no leaves it in its second step with other texts.
        // The recorded pages, the profile flag, the step and the button text are therefore all put
        // back.
        platform->openedUrls.clear();
        Common_Valuable::player().reviewed = false;
        review->firstPhase = true;
        review->lbText->text = Text("PlayerReview_No1");
        EndBranch13();
        ASSERT_TRUE(review->IsOpen());
        // The profile is marked as soon as the prompt is shown, before an answer is given.
        EXPECT_TRUE(Common_Valuable::player().reviewed);
        EXPECT_EQ(review->lbText->text, Text("PlayerReview_No1"));
        for (const char* button : c.taps) tap(button);
        EXPECT_FALSE(review->IsOpen());
        // The whole list is compared, so opening the page twice fails as well.
        EXPECT_EQ(platform->openedUrls,
                  c.storeOpened ? std::vector<std::string>{ServerLinkSettings::Current().StorePage()}
                                : std::vector<std::string>{});
    }
}

TEST_F(ReviewPromptTest, TheFirstNoShowsTheSadFaceAndTheSecondTextsAndTheVoicePlays) {
    EndBranch13();
    EXPECT_TRUE(host->Voice_AudioSource->isPlaying()) << "voice 43";
    EXPECT_EQ(review->bubbleText->text, Text("PlayerReview_Bubble1"));
    tap("NoButton");
    EXPECT_TRUE(review->IsOpen());
    // The first no only moves the panel on to its second step: it stays open with another face,
    // bubble and button texts, and the next tap is judged by that step.
    EXPECT_FALSE(review->firstPhase);
    EXPECT_EQ(review->avatar->sprite, review->sad);
    EXPECT_EQ(review->bubbleText->text, Text("PlayerReview_Bubble2"));
    EXPECT_EQ(review->lbText->text, Text("PlayerReview_No2"));
    EXPECT_EQ(review->rbText->text, Text("PlayerReview_Yes2"));
}

TEST_F(ReviewPromptTest, AProfileThatSawThePromptNeverSeesItAgainAfterARestart) {
    EndBranch13();
    ASSERT_TRUE(review->IsOpen());
    // Two nos close the prompt without opening the store page, so the flag that survives comes
    // from showing it, not from agreeing.
    tap("NoButton");
    tap("NoButton");
    support::ResetSharedState();  // a new process: the profile comes from its file
    EnterWithAccount();
    // Memory was reset and nothing here sets the flag again, so a true value must have been read
    // from the stored profile.
    EXPECT_TRUE(Common_Valuable::player().reviewed);
    EndBranch13();
    EXPECT_FALSE(review->IsOpen());
}

}  // namespace
