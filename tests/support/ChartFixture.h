#pragma once

// The title scene at the main menu of a returning device, with the chapter list and chapter 1's
// branch chart a tap away, against the real server.
#include <initializer_list>
#include <string>

#include "foundation/Common_Valuable.h"
#include "progression/BranchesPanel.h"
#include "progression/ChapterChoose_UI.h"
#include "tests/support/TitleFixture.h"

namespace scenario {

class ChartFixture : public TitleFixture {
protected:
    static constexpr const char* kCell1 = "Canvas/ChapterChoose_UI/Cells/Cell1";

    std::string me() const { return std::to_string(Common_Valuable::player().player_id); }
    ChapterChoose_UI* chapters() { return title->choose_chapter_panel.get(); }
    BranchesPanel* chart() { return chapters()->branchesPanel.get(); }
    bool chartOpen() { return chart()->gameObject()->activeSelf() && chart()->IsOpen(); }

    // A returning device logged in at the main menu; `cleared` branches finished on the server first.
    void atTheMenu(std::initializer_list<int> cleared = {}) {
        returningDevice();
        for (int branch : cleared)
            ASSERT_EQ(run([&] { return StepList{runner->_ConnectServer_PlayerFinishChapter(1, branch)}; }),
                      std::optional<bool>(true));
        Common_Valuable::logined = true;
        openTitle();
        ASSERT_TRUE(waitFor([&] { return menuShown() && !runner->busy(); }));
    }
    // Start game, then chapter 1's cell twice: the first tap highlights it, the second opens its chart.
    void openChapterOne() {
        tap("Canvas/MainTitle_Panel/StartGameButton");
        ASSERT_TRUE(waitFor(
            [&] { return title->currentUI.get() == chapters() && chapters()->IsOpen() && !runner->busy(); }));
        tap(kCell1);
        tap(kCell1);
        ASSERT_TRUE(waitFor([&] { return chartOpen() && !runner->busy(); }));
    }
};

}  // namespace scenario
