/*
 * Runs a chapter's title card as a chain of three parts. Each of the first two moves the counter
 * on, waits, and then calls PlayNextPart itself, so one play leads through blank, title and fade.
 * The last part leaves the counter alone, closes the card and fires the start list. The texts are
 * hidden by colour, not by deactivating them.
 */
#include "panels/cutscenes/ChapterStartAnimationPanel.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterMedia.h"

namespace {

constexpr int kTitleSound = 56;
constexpr float kBlankSeconds = 2;
constexpr float kHoldSeconds = 4;
constexpr float kFadeStep = 0.04f;
constexpr float kCloseDelay = 0.5f;
// The story number of the chapter title keys ("Title_S1C0").
constexpr int kStoryNumber = 1;

}  // namespace

void ChapterStartAnimationPanel::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("chapterno_text", chapterno_text);
    r("chaptername_text", chaptername_text);
    r("startChapterTriggerID", startChapterTriggerID);
}

void ChapterStartAnimationPanel::Init() {
    if (Background) ResizePanelBackground(Background->gameObject()->GetComponent<engine::Image>());
}

void ChapterStartAnimationPanel::SetTextColor(engine::Color color) {
    for (engine::Text* text : {chapterno_text.get(), chaptername_text.get()})
        if (text) text->color = color;
}

void ChapterStartAnimationPanel::ShowTexts() {
    const bool side = Common_Valuable::ISsidestory;
    // Chapter 2 gives the title key "Title_S1C2" and side story 3 gives "SS_Title_S1C3"; the
    // number is also appended to the looked-up chapter word.
    const int number = side ? Common_Valuable::choose_sidestoryid : Common_Valuable::choose_chapter_id;
    const std::string prefix = side ? "SS_" : "";
    // A missing key shows as itself, so the card still closes and fires its list.
    if (chapterno_text)
        chapterno_text->text = Common_Valuable::GetTextByKey(prefix + "Chapter") + std::to_string(number);
    if (chaptername_text)
        chaptername_text->text = Common_Valuable::GetTextByKey(
            prefix + "Title_S" + std::to_string(kStoryNumber) + "C" + std::to_string(number));
}

engine::Routine ChapterStartAnimationPanel::PlayFull() {
    switch (animationPart) {
        case 1:
            // Keeps the placeholder or earlier texts out of sight until part 2 has filled them in.
            SetTextColor(engine::Color::clear());
            // Set before the wait, because PlayNextPart below plays whatever part the counter
            // names.
            animationPart = 2;
            co_await engine::WaitForSeconds(kBlankSeconds);
            PlayNextPart();
            break;
        case 2:
            // With no media host the card goes on without its sound.
            if (ChapterMedia* host = ChapterHost::Media()) host->Play_Sound(kTitleSound, false);
            ShowTexts();
            SetTextColor(engine::Color::white());
            animationPart = 3;
            co_await engine::WaitForSeconds(kHoldSeconds);
            PlayNextPart();
            break;
        case 3: {
            // Counted in whole steps, so the fade takes 25 frames whatever the rounding.
            for (int step = 1;; ++step) {
                // The first step sets alpha to 0.96 whatever it was, so a play that begins at this
                // part shows the texts again before fading them.
                const float fade = 1 - kFadeStep * static_cast<float>(step);
                for (engine::Text* text : {chapterno_text.get(), chaptername_text.get()})
                    if (text) text->color.a = fade;
                co_await engine::WaitForEndOfFrame{};
                if (fade <= 0) break;
            }
            co_await engine::WaitForSeconds(kCloseDelay);
            // The card closes before its list runs, so closing cannot undo anything the list
            // opens.
            Close();
            FireTriggers(startChapterTriggerID);
            break;
        }
        default: break;
    }
}
