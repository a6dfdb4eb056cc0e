/*
 * Handles two separate strands of a telephone: dialling and working on its key objects. Each
 * number key adds to passwordBuilder and redraws the cells; once there are as many characters as
 * cells, DialingEnd compares them with password. From then on allFilled blocks the number keys
 * until CleanButton_OnClick empties the number. The other strand swaps the clean key for the burnt
 * one in BurningKey and then uses an item on that in GetKeyShape. Both strands answer through
 * SendChat, which turns an event into a chat part.
 */
#include "panels/puzzles/TelephoneOrganPanel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "panels/puzzles/OrganPanel_Object.h"
#include "panels/puzzles/PuzzleBinding.h"
#include "panels/puzzles/PuzzleReports.h"
#include "story/StoryTriggerType.h"
#include "story/scene/GamePlaySceneObjects_ObjectSet.h"

void IntercomOrgan_NumObject::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("TOP", TOP);
    r("NumberButton", NumberButton);
    r("keyChar", keyChar);
}

void TelephoneOrganPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("background", background);
    r("cleanKey", cleanKey);
    r("burntKey", burntKey);
    r("Number_Button", Number_Button);
    r("displayDigit", displayDigit);
    r("Clean_Button", Clean_Button);
    r("Exit_Button", Exit_Button);
    r("lightUp", lightUp);
    r("organPanelChatPart", organPanelChatPart);
    r("clipArrayNum", clipArrayNum);
    r("exitTrigger", exitTrigger);
    r("saveReferenceObject", saveReferenceObject);
    r("displayHolder", displayHolder);
    r("closeOnSuccess", closeOnSuccess);
    r("autoResetOnFail", autoResetOnFail);
    r("digitDisplay", digitDisplay);
}

void TelephoneOrganPanel::Init() {
    InitializePanelObject();
    ResizePanelBackground(background.get());
    const engine::Ref<TelephoneOrganPanel> self(this);
    for (const auto& key : Number_Button) {
        if (!key) continue;
        key->TOP = self;
        // The name of the key's game object is what it dials, so renaming that object changes the
        // key. This overwrites an authored keyChar.
        key->SetKeyNumber(key->gameObject()->name);
        if (!key->NumberButton) continue;
        const engine::Ref<IntercomOrgan_NumObject> pressed = key;
        key->NumberButton->onClick.AddListener([self, pressed] {
            if (self && pressed) self->NumberButton_OnClick(pressed->keyChar);
        });
    }
    if (cleanKey)
        PuzzleBinding::Bind(cleanKey->OrganPanelObject_Button, self, &TelephoneOrganPanel::BurningKey);
    if (burntKey)
        PuzzleBinding::Bind(burntKey->OrganPanelObject_Button, self, &TelephoneOrganPanel::GetKeyShape);
    PuzzleBinding::Bind(Clean_Button, self, &TelephoneOrganPanel::CleanButton_OnClick);
    if (Exit_Button)
        PuzzleBinding::Bind(engine::Ref<engine::Button>(Exit_Button->GetComponent<engine::Button>()), self,
                            &TelephoneOrganPanel::ExitButton_OnClick);
    engine::Log::info("SHOW ME GET KEY : " + theorgan_key);
    // This copy replaces the default and is what DialingEnd compares with, so theorgan_key has to
    // be set before Init; a later change to it has no effect on the comparison.
    password = theorgan_key;
}

// A stateIndex of 0 shows the clean key, 1 the burnt one, and other values hide both. Without a
// saveReferenceObject both keys stay as they are.
void TelephoneOrganPanel::InitializePanelObject() {
    if (!saveReferenceObject) return;
    const int state = saveReferenceObject->stateIndex;
    if (cleanKey) cleanKey->gameObject()->SetActive(state == 0);
    if (burntKey) burntKey->gameObject()->SetActive(state == 1);
}

void TelephoneOrganPanel::Show() {
    // ExitButton_OnClick hides the exit button, so it has to be brought back when the panel is
    // shown again.
    if (Exit_Button && !Exit_Button->activeSelf()) Exit_Button->SetActive(true);
}

void TelephoneOrganPanel::NumberButton_OnClick(std::string_view inputChar) {
    if (allFilled) return;
    passwordBuilder += inputChar;
    SetUp();
    // The random pick needs at least one entry to index; with an empty list the key is silent but
    // still dials.
    if (!clipArrayNum.empty()) {
        const int pick = engine::Random::Range(0, static_cast<int>(clipArrayNum.size()));
        PuzzleReports::RunKind(static_cast<int>(StoryTriggerType::PlaySound),
                               clipArrayNum[static_cast<std::size_t>(pick)]);
    }
    // Checked after SetUp, so the last digit is drawn before the outcome. With four cells, the
    // fourth one-character key ends the dialling.
    if (passwordBuilder.size() >= displayDigit.size()) DialingEnd();
}

// Redraws every cell from passwordBuilder, so it serves both typing and clearing. With "12" and
// four cells, the first two show 1 and 2 and the others displayHolder.
void TelephoneOrganPanel::SetUp() {
    for (std::size_t k = 0; k < displayDigit.size(); ++k)
        if (displayDigit[k])
            displayDigit[k]->text =
                k < passwordBuilder.size() ? std::string(1, passwordBuilder[k]) : displayHolder;
}

void TelephoneOrganPanel::DialingEnd() {
    // Must be set before the outcome is handled: closing on success and resetting on failure both
    // go through CleanButton_OnClick, which lowers it again. Set afterwards, it would leave the
    // keys locked. Without either option the number stays on display until it is cleaned.
    allFilled = true;
    if (passwordBuilder == password) {
        SendChat(RightNumber);
        if (closeOnSuccess) ExitButton_OnClick();
        if (lightUp) lightUp->color.a = 1;
        return;
    }
    if (autoResetOnFail) CleanButton_OnClick();
    SendChat(WrongNumber);
}

void TelephoneOrganPanel::CleanButton_OnClick() {
    passwordBuilder.clear();
    SetUp();
    allFilled = false;
}

void TelephoneOrganPanel::ExitButton_OnClick() {
    // Clears the number first, so the next visit starts with empty cells and working keys.
    CleanButton_OnClick();
    PuzzleReports::Fire(exitTrigger);
    if (Exit_Button) Exit_Button->SetActive(false);
    Close();
}

void TelephoneOrganPanel::BurningKey() {
    if (!cleanKey || cleanKey->pass) return;
    const int item = cleanKey->useitem_id;
    if (!cleanKey->UseHandItem()) {
        SendChat(CleanKeyRefused);
        return;
    }
    cleanKey->pass = false;  // the clean key itself is never done: it is replaced by the burnt one
    engine::Log::info("telephone '" + gameObject()->name + "' burns its key with item " +
                      std::to_string(item));
    cleanKey->gameObject()->SetActive(false);
    if (burntKey) burntKey->gameObject()->SetActive(true);
    SendChat(KeyBurnt);
}

void TelephoneOrganPanel::GetKeyShape() {
    if (!burntKey) return;
    // Tested before the item is used, so once pass is set a tap only gets the later chat and does
    // not call UseHandItem again.
    if (burntKey->pass) {
        SendChat(ShapeAlreadyTaken);
        return;
    }
    SendChat(burntKey->UseHandItem() ? ShapeTaken : KeyBurnt);
}

void TelephoneOrganPanel::SendChat(int partNo) {
    // The event is an index into organPanelChatPart, so the order of that list must match
    // ChatEvent. KeyBurnt is 3: a list of three parts has none for it, and only the warning
    // follows.
    if (partNo < 0 || static_cast<std::size_t>(partNo) >= organPanelChatPart.size()) {
        engine::Log::warning("telephone '" + gameObject()->name + "' has no chat part for event " +
                             std::to_string(partNo) + "; skipped");
        return;
    }
    const int part = organPanelChatPart[static_cast<std::size_t>(partNo)];
    // The value -1 stops here for the two shape events alone; for the others it is passed on to
    // StartChatPart.
    if (part == -1 && (partNo == ShapeTaken || partNo == ShapeAlreadyTaken)) {
        engine::Log::warning("ALERT: Chat part missing!");
        return;
    }
    PuzzleReports::StartChatPart(part);
}
