/*
 * Plays a phone conversation by cloning a bubble for a message under the content object, and also
 * holds a simple phone screen that just closes. Init either pops all bubbles at once or shows the
 * first and leaves the rest to taps on the screen. Three lists run in parallel by message index:
 * text key, side and trigger. ScreenButtonOnClick steps through them with popIndex, while
 * isTrigger marks a shown message whose trigger still waits for the next tap.
 */
#include "panels/puzzles/GeneralMessengingPanel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ReflectFlags.h"
#include "engine/Template.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "panels/puzzles/PuzzleBinding.h"
#include "panels/puzzles/PuzzleReports.h"

void GeneralMessengingPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("greenBubble", greenBubble);
    r("whiteBubble", whiteBubble);
    r("contentObject", contentObject);
    r("scrollView", scrollView);
    r("screenTouch", screenTouch);
    r("showAllOnStart", showAllOnStart);
    r("messageTextID", messageTextID);
    r("myText", myText);
    r("intervalTriggerID", intervalTriggerID);
    r("exitButton", exitButton);
}

void GeneralMessengingPanel::bindMethods(engine::MethodBinder& m) {
    OrganPanel::bindMethods(m);
    // ScreenButtonOnClick schedules this method by its name as a string, so the two spellings must
    // stay the same.
    m("ToBottom", &GeneralMessengingPanel::ToBottom);
}

// Only lists that are too short are reported: 5 messages with 4 sides is a problem, 5 with 6 is
// not. The show-all branch of Init is stricter and wants messageTextID and myText equal in size.
std::vector<std::string> GeneralMessengingPanel::AuthoringProblems(std::span<const std::string>) const {
    std::vector<std::string> problems;
    const std::size_t messages = messageTextID.size();
    if (myText.size() < messages)
        problems.push_back("myText holds " + std::to_string(myText.size()) + " sides for the " +
                           std::to_string(messages) + " messages of messageTextID");
    if (intervalTriggerID.size() < messages)
        problems.push_back("intervalTriggerID holds " + std::to_string(intervalTriggerID.size()) +
                           " triggers for the " + std::to_string(messages) + " messages of messageTextID");
    return problems;
}

void GeneralMessengingPanel::Init() {
    PuzzleReports::LogAuthoringProblems(*gameObject(), AuthoringProblems({}));
    const engine::Ref<GeneralMessengingPanel> self(this);
    PuzzleBinding::Bind(screenTouch, self, &GeneralMessengingPanel::ScreenButtonOnClick);
    PuzzleBinding::Bind(exitButton, self, &GeneralMessengingPanel::ExitButtonOnClick);
    if (!showAllOnStart) {
        if (screenTouch) screenTouch->interactable = true;
        ScreenButtonOnClick();  // the first message is there when the phone shows
        return;
    }
    if (messageTextID.size() != myText.size()) {
        engine::Log::error("ERROR : Array inconsistence.");
        return;
    }
    // PopBubble alone moves neither popIndex nor isTrigger, so showing all messages here fires no
    // triggers.
    for (std::size_t i = 0; i < messageTextID.size(); ++i) PopBubble(i);
}

// "-1" stands for no trigger. A missing entry gives the same value, so the conversation runs on
// past it.
std::string GeneralMessengingPanel::TriggerOf(std::size_t index) const {
    if (index < intervalTriggerID.size()) return intervalTriggerID[index];
    engine::Log::error("messaging panel '" + gameObject()->name + "': message " + std::to_string(index) +
                       " has no interval trigger; it holds nothing");
    return "-1";
}

// The caller must keep `index` inside messageTextID, since only myText is checked here. A true
// side takes the green bubble, a false one the white.
bool GeneralMessengingPanel::PopBubble(std::size_t index) {
    if (index >= myText.size()) {
        engine::Log::error("messaging panel '" + gameObject()->name + "': message " + std::to_string(index) +
                           " has no side in myText; skipped");
        return false;
    }
    const engine::Ref<engine::GameObject>& model = myText[index] ? greenBubble : whiteBubble;
    if (!model || !contentObject) {
        engine::Log::error("messaging panel '" + gameObject()->name +
                           "' has no bubble or content; message skipped");
        return false;
    }
    engine::GameObject* bubble = engine::Instantiate(*model, contentObject.get());
    if (auto* text = bubble->GetComponentInChildren<engine::Text>(true))
        text->text = Common_Valuable::GetTextByKey(messageTextID[index]);
    // Activated after its text is filled in, and needed when the model itself is kept inactive.
    bubble->SetActive(true);
    newButtonObject = bubble;
    return true;
}

// Suppose two messages have the triggers "-1" and "T". Init shows message 0 and popIndex becomes
// 1; the first tap shows message 1 and holds; the second fires "T" and popIndex becomes 2; a third
// only logs the end.
void GeneralMessengingPanel::ScreenButtonOnClick() {
    const auto index = static_cast<std::size_t>(popIndex);
    if (isTrigger) {
        isTrigger = false;
        PuzzleReports::Fire(TriggerOf(index));
        ++popIndex;
        return;
    }
    if (index >= messageTextID.size()) {
        engine::Log::info("MessageEnd");
        return;
    }
    const bool shown = PopBubble(index);
    // On a held message popIndex stays put, so the next tap can still look up its trigger. A
    // message that could not be shown is stepped over and its trigger never waits.
    if (shown && TriggerOf(index) != "-1")
        isTrigger = true;
    else
        ++popIndex;
    Invoke("ToBottom", kScrollDelay);
}

void GeneralMessengingPanel::ToBottom() {
    if (scrollView) scrollView->setVerticalNormalizedPosition(0);
}

void GeneralMessengingPanel::Show() { engine::Log::info("SHOWING PHONE"); }

void GeneralMessengingPanel::ExitButtonOnClick() {
    engine::Log::info("CLOSING PHONE");
    Close();
    gameObject()->SetActive(false);
}

void PhoneMessagePanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("ExitButton", ExitButton);
}

void PhoneMessagePanel::Init() {
    const engine::Ref<PhoneMessagePanel> self(this);
    PuzzleBinding::Bind(ExitButton, self, &PhoneMessagePanel::exitbutton_onclick);
}
