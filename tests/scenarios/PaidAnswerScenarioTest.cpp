// A paid answer of the demo question (part 5, answer 2, priced 5 diamonds by the server's rules)
// on the Main scene against the real game server: pressed on the question panel, paid with OK.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "autoplay/BranchChoice.h"
#include "engine/SceneManager.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "gameplay/GamePlay_Manager.h"
#include "story/ChapterPlayLinks.h"
#include "story/Chat.h"
#include "story/Chat_Choose_Object.h"
#include "story/Chat_Choose_UI.h"
#include "tests/support/InputDriver.h"
#include "tests/support/ServerLinkFixture.h"

namespace {

// Drives one purchase through the real interface and then compares three records of it: the
// server's database, the client's account and the HUD text. SetUp logs in, writes a known balance
// straight into the database, has the client fetch it, and only then loads the Main scene. The
// test opens the question, pays, reopens it, repeats the charge request and finally rebuilds the
// client's record of paid answers from the server. Each stage relies on the state left by the one
// before, so their order matters.
class PaidAnswerScenario : public scenario::ServerLinkFixture {
protected:
    void SetUp() override {
        start(false);
        Common_Valuable::player() = Player{};  // a fresh device: the profile outlives a test
        ASSERT_EQ(run([this] { return login(); }), true);
        // Needs the login above, because the update picks its row by the account's player id. The
        // client learns of this direct write only through the player information request that
        // follows.
        SetDiamonds(12);
        ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_Get_PlayerInformation(-1)}; }), true);
        ASSERT_EQ(account->Get_Diamond_Total(), 12);

        engine::Screen::setResolution(1920, 1080);
        Common_Valuable::choose_Lan = Language::en;
        Common_Valuable::ply_op_set().ply_set_Language = Language::en;
        std::string error;
        ASSERT_TRUE(BranchChoice::Choose(11, error)) << error;
        ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
        harness.stepFrames(1);
        host = GamePlay_Manager::Share();
        ASSERT_NE(host, nullptr);
        panel = dynamic_cast<Chat_Choose_UI*>(Chat::Share()->chat_choose_ui);
        ASSERT_NE(panel, nullptr);
    }

    // Puts the whole amount in the free part and clears the paid part, so free plus paid equals
    // exactly the amount given.
    void SetDiamonds(int amount) {
        auto lease = server_->database().acquire();
        lease->exec("UPDATE currencies SET free = " + std::to_string(amount) +
                    ", paid = 0 WHERE kind = "
                    "'diamond' AND player_id = " +
                    std::to_string(account->player_id));
    }
    // Sums both parts, so the result is the same whichever one a charge came from; -1 means no
    // row, which keeps a missing balance distinct from zero.
    std::int64_t ServerDiamonds() {
        auto lease = server_->database().acquire();
        auto query =
            lease->prepare("SELECT free + paid FROM currencies WHERE kind = 'diamond' AND player_id = ?");
        query.bind(1, account->player_id);
        return query.step() ? query.integer(0) : -1;
    }

    void ShowQuestion() {
        // Requests the part again each frame until the panel shows, at most five times. A panel
        // already marked as showing skips the loop, so a caller that wants it reopened clears the
        // flag first.
        for (int attempt = 0; attempt < 5 && !panel->showing; ++attempt) {
            ChapterPlayLinks::OpenChatPart(1, 5);
            harness.stepFrames(1);
        }
        ASSERT_TRUE(panel->showing);
        harness.step(1.0);  // the click guard
    }
    // Answers are numbered from 1 but stored from 0, so answer 2 is at index 1.
    Chat_Choose_Object& Answer2() const { return *panel->Chooses[1]; }

    GamePlay_Manager* host = nullptr;
    Chat_Choose_UI* panel = nullptr;
    support::InputDriver input{harness};
};

TEST_F(PaidAnswerScenario, PayingAnswerTwoChargesFiveDiamondsOnceAndTheServerRemembersIt) {
    ShowQuestion();
    EXPECT_EQ(Answer2().need_diamondamount, 5);
    ASSERT_TRUE(input.click(Answer2().Choose_Button->gameObject()->path()));
    MessageBox* box = MessageBox::Share();
    ASSERT_TRUE(box && box->IsOpen());
    EXPECT_EQ(box->MessageBox_Message->text, "Pay 5 diamonds for this answer?");
    ASSERT_TRUE(input.click(box->Right_Button->gameObject()->path()));
    ASSERT_TRUE(waitFor([this] { return !runner->busy() && Chat::Share()->p == 7; }));
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));

    // 12 less the price of 5 leaves 7, on the server and in the client's copy alike.
    EXPECT_EQ(ServerDiamonds(), 7);
    EXPECT_EQ(account->Get_Diamond_Total(), 7);
    EXPECT_EQ(host->Diamond_Amount_Text->text, "7") << "the HUD counter follows";
    EXPECT_EQ(Common_Valuable::ply_cur_GPState().choice_selection, "5%2");
    EXPECT_EQ(Common_Valuable::DiamondUsage[5], std::vector<int>{2});

    // Shown again in this run: no price.
    panel->showing = false;
    ShowQuestion();
    EXPECT_EQ(Answer2().need_diamondamount, 0);
    EXPECT_EQ(Answer2().Button_Background->sprite, panel->Selected_Ans_Sprite) << "chosen before";

    // A retry after a lost reply sends the same record: not charged again.
    ASSERT_EQ(run([this] {
                  // "5_2" names part 5, answer 2; a second charge would leave 2 diamonds instead
                  // of 7.
                  return StepList{runner->_ConnectServer_UpdatePlayerPayQuestionDiamondRecord(1, "5_2")};
              }),
              true);
    EXPECT_EQ(ServerDiamonds(), 7);

    // The next player-state reply lists the paid answer.
    Common_Valuable::DiamondUsage.clear();
    // The local record was just emptied, so the entry expected below can come only from this
    // reply.
    ASSERT_EQ(
        run([this] { return StepList{runner->_ConnectServer_GetPlayerPayQuestionDiamondRecord(1, 1)}; }),
        true);
    EXPECT_EQ(Common_Valuable::DiamondUsage[5], std::vector<int>{2});
}

}  // namespace
