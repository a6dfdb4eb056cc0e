#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// The gameplay scene's skip-ticket confirmation: spends one ticket through the server, then puts the
// branch where its investigation ends (scene states, clues, bag items, the next chat part). Game time
// stands still while it is open. The spend is kept in the play state with its request token before
// it is sent, so a game stopped before the reply was handled sends the same token again on restore
// and gets the server's first reply: one ticket, one skip.
class SkipConfirm_Panel : public UGUI_Panel_UI_Control {
public:
    // The skip table: row r is the skip of branch branchID[r]. "-1" keeps the scene states and
    // stands for no clue or item.
    std::vector<int> branchID;
    std::vector<std::string> sos, newClues, nextChatPart, bagItems;

    engine::Ref<engine::Text> title_Text, content_Text, amount_Text, rightButton_Text;
    engine::Ref<engine::Button> rightButton, closeButton;
    // Set by Show, cleared by the first press: one opening spends at most one ticket.
    bool clickable = false;

    // The row of `branch` in the skip table; none when the table has no complete row for it.
    std::optional<std::size_t> RowOf(int branch) const;
    // The skip can be offered on `branch`: the table has its row.
    bool HasSkipRow(int branch) const { return RowOf(branch).has_value(); }

    void Show() override;
    void RightButtonOnClick();
    void FinishButton_OnClick() override;
    // The ticket request's completion: on success the skip is applied.
    void InvestigationSkipConfirm(bool success);
    // A spend kept in the play state whose reply was not handled: sent again with its token.
    void ResumePendingSkip();

    void reflect(engine::Reflector& r) override;
    void Update() override;
    void OnDisable() override;

protected:
    void Init() override;

private:
    void SendSpend();
    void ApplySkip(std::size_t row);
    // Time runs again once the panel is no longer up, however it was closed.
    void Unfreeze();

    bool frozen_ = false;
    // The spend is out; a refusal ends it without a completion, seen when the runner is idle again.
    bool spending_ = false;
};

ENGINE_REGISTER_COMPONENT(SkipConfirm_Panel);
