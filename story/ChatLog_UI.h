#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/ChatLogData.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "story/ChatInterfaces.h"

namespace engine {
class Button;
class ContentSizeFitter;
class Scrollbar;
class ScrollRect;
class Text;
}  // namespace engine

// The backlog panel: the running chapter's last lines, questions and answers as one rich text, each
// speaker in a colour of their own for the stay in the scene. It opens scrolled to the newest entry.
class ChatLog_UI : public UGUI_Panel_UI_Control, public ChatBacklogPanel {
public:
    static constexpr std::size_t kColours = 24;
    static constexpr std::int32_t kQuestionShown = 1;
    static constexpr std::int32_t kTimesUp = 9;

    engine::Ref<engine::Button> BackButton;
    engine::Ref<engine::Text> UI_LogText;
    // The text's own fitter and its scroll content's.
    engine::Ref<engine::ContentSizeFitter> fitter, UI_fitter;
    engine::Ref<engine::Scrollbar> Bar;
    engine::Ref<engine::ScrollRect> scroll;

    std::string logtest;
    // Six hues at four intensities, in order of the speakers' first appearance.
    static const std::array<std::string_view, kColours> colors_Begin;
    static constexpr std::string_view colors_End = "</color>";
    std::vector<std::int32_t> character_namelist2;
    // One wait for the end of the frame, used by every layout refresh.
    engine::WaitForEndOfFrame a_frame;

    // ChatBacklogPanel
    UGUI_Panel_UI_Control* Panel() override { return this; }
    void SetChatLog_UI_Panel3(const std::deque<ChatLogData>& q) override;

    void Show() override;
    void FinishButton_OnClick() override;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    void OnDestroy() override;

protected:
    void Init() override;

private:
    engine::Routine RefreshLayout();
    // The colour of a speaker, who joins the list on first appearance; past the 24th it starts over.
    std::string_view ColourOf(std::int32_t speaker);
};

ENGINE_REGISTER_COMPONENT(ChatLog_UI);
