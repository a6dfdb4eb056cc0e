// The chapter driver at the chapter-end panel: the chapter's end confirmed, then the next button; its
// boxes (voice, price, keys short: the shop) are the branch-end flow's (AnswerFlowBox). After the
// story's last branch the same button leads to the side-story chooser.
#include "autoplay/Autoplay.h"
#include "autoplay/TitleScreenReading.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "gameplay/ChapterEndPanel.h"
#include "gameplay/GamePlay_Manager.h"

namespace {

std::string Shown(const engine::Ref<engine::Text>& text) {
    return text && text->gameObject()->activeInHierarchy() ? text->text : std::string();
}

ChapterEndPanel* OpenPanel() {
    GamePlay_Manager* host = GamePlay_Manager::Share();
    auto* panel = host ? dynamic_cast<ChapterEndPanel*>(host->chapterendPanel.get()) : nullptr;
    return panel && panel->IsOpen() && panel->gameObject()->activeInHierarchy() ? panel : nullptr;
}

}  // namespace

bool Autoplay::ChapterEndWaits() { return OpenPanel() != nullptr; }

bool Autoplay::PlayChapterEnd(std::optional<Result>& stop) {
    using titleread::Label;
    using titleread::Usable;
    ChapterEndPanel* panel = OpenPanel();
    if (!panel) {
        chapterEndConfirmed_ = false;
        return false;
    }
    const engine::Ref<ChapterEndPanel> watched(panel);
    auto pressable = [watched] {
        return !watched || !watched->IsOpen() || Usable(watched->NextChapter_Button.get()) ||
               Usable(watched->ConfirmEnd_Button.get());
    };
    // Its animation brings the buttons.
    if (!WaitUntil(pressable, patienceFrames)) {
        stop = Result{Stop::NothingToTry, steps_, "the chapter-end panel offers no button to press"};
        return true;
    }
    if (!watched || !watched->IsOpen()) return true;
    // Each opening's end is confirmed first, as a player reads it before going on.
    if (!chapterEndConfirmed_ && Usable(panel->ConfirmEnd_Button.get())) {
        chapterEndConfirmed_ = true;
        Press(panel->ConfirmEnd_Button.get(), "confirm the chapter's end");
        return true;
    }
    if (Usable(panel->NextChapter_Button.get())) {
        const std::string label = Label(panel->NextChapter_Button.get());
        const bool storyEnd = label == Common_Valuable::GetTextByKey("S1_End_ReturnButtonText");
        out_ << "  [chapter end] next: " << Shown(panel->nextTitleText) << " " << Shown(panel->fixedText)
             << " " << Shown(panel->nextDescriptionText) << "\n";
        if (shortOfKeys_ && !storyEnd) {
            // The price could not be paid: the chart of the title is where another is chosen.
            Press(panel->ReturnTitle_Button.get(), "the title: too few keys for the next chapter");
            return true;
        }
        // The price box that follows is paid; the story's end asks no price.
        nextBranchTaken_ = !storyEnd;
        Press(panel->NextChapter_Button.get(), (storyEnd ? "the story's end: " : "next: ") + label);
        return true;
    }
    chapterEndConfirmed_ = true;
    Press(panel->ConfirmEnd_Button.get(), "confirm the chapter's end");
    return true;
}
