/*
 * Steps through a cycle of four stages, one per press, and brings picture, snow, knob and sound
 * into line with the new stage. The title scene gets the visible changes only. Leaving fires the
 * exit trigger and then closes the panel.
 */
#include "panels/puzzles/S1C4TVOrganPanel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/render/Texture.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Valuable.h"
#include "panels/puzzles/PuzzleBinding.h"
#include "panels/puzzles/PuzzleReports.h"
#include "story/ChapterPlayLinks.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterMedia.h"

void S1C4TVOrganPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("TVImage_v2", TVImage_v2);
    r("TVButton", TVButton);
    r("ExitButton", ExitButton);
    r("TVTexture", TVTexture);
    r("TV_snow", TV_snow);
    r("ExitTrigger", ExitTrigger);
}

std::vector<std::string> S1C4TVOrganPanel::AuthoringProblems(std::span<const std::string>) const {
    // The stage is used directly as the texture index, hence one texture for each of the four
    // stages.
    if (TVTexture.size() == kTextures) return {};
    return {"TVTexture holds " + std::to_string(TVTexture.size()) + " textures, not its " +
            std::to_string(kTextures) + " (no channel, then three channels)"};
}

void S1C4TVOrganPanel::Init() {
    PuzzleReports::LogAuthoringProblems(*gameObject(), AuthoringProblems({}));
    const engine::Ref<S1C4TVOrganPanel> self(this);
    PuzzleBinding::Bind(TVButton, self, &S1C4TVOrganPanel::TV_Button_OnClick);
    PuzzleBinding::Bind(ExitButton, self, &S1C4TVOrganPanel::Exit_Button_OnClick);
}

void S1C4TVOrganPanel::TV_Button_OnClick() {
    stage = (stage + 1) % 4;
    if (TVImage_v2) {
        // A short list is only logged at Init, so the index is still tested on every press.
        if (static_cast<std::size_t>(stage) < TVTexture.size())
            TVImage_v2->texture = TVTexture[static_cast<std::size_t>(stage)];
        else
            engine::Log::error("television '" + gameObject()->name + "' has no texture for channel " +
                               std::to_string(stage) + "; the screen is left as it was");
    }
    PuzzleReports::SetShown(TV_snow, stage == 0);
    // Three turns of -45 and one of 135 add up to zero, so the knob is back at its start after a
    // full cycle.
    if (TVButton) TVButton->transform()->Rotate({0, 0, stage == 0 ? 135.0f : -45.0f});
    if (Common_Valuable::inTitleScene) return;
    // Stage 0 must return here, because the chat part is looked up at stage - 1: stages 1, 2 and 3
    // open parts 128, 129 and 127.
    if (stage == 0) {
        if (ChapterMedia* host = ChapterHost::Media()) host->Stop_Music();
        return;
    }
    // Each channel speaks again on every visit, even over a running dialogue.
    ChapterPlayLinks::OpenChatPart(kChatChapter, kChannelParts[stage - 1]);
}

void S1C4TVOrganPanel::Exit_Button_OnClick() {
    PuzzleReports::Fire(ExitTrigger);
    Close();
}
