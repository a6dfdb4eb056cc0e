#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
class GamePlayScene_ObjectSet;
class OrganPanel_Object;
class TelephoneOrganPanel;

// One key of the telephone or intercom; it dials the character it was named after.
class IntercomOrgan_NumObject : public engine::Behaviour {
public:
    engine::Ref<TelephoneOrganPanel> TOP;
    engine::Ref<engine::Button> NumberButton;
    std::string keyChar;

    void SetKeyNumber(std::string_view value) { keyChar = value; }
    void reflect(engine::Reflector& r) override;
};

// A telephone dialled key by key: a number as long as its display ends the dialling and is answered
// by a chat part. Its keys may be worked on with bag items: a clean key burnt, the burnt key's shape
// taken.
class TelephoneOrganPanel : public OrganPanel {
public:
    // The chat parts by event (index): wrong number, right number, clean key without its item, clean key
    // burnt (also the burnt key tapped without its item), shape taken, burnt key tapped after that.
    enum ChatEvent { WrongNumber, RightNumber, CleanKeyRefused, KeyBurnt, ShapeTaken, ShapeAlreadyTaken };

    engine::Ref<engine::Image> background;
    engine::Ref<OrganPanel_Object> cleanKey, burntKey;
    std::vector<engine::Ref<IntercomOrgan_NumObject>> Number_Button;
    // One cell per digit; its length is the length of every dialled number.
    std::vector<engine::Ref<engine::Text>> displayDigit;
    engine::Ref<engine::Button> Clean_Button;
    engine::Ref<engine::GameObject> Exit_Button;
    engine::Ref<engine::Image> lightUp;
    // The key, taken once when the panel first runs.
    std::string password = "noAns";
    std::string passwordBuilder;
    bool allFilled = false;
    std::vector<int> organPanelChatPart;
    // Sound numbers; one, drawn at random, plays on each key.
    std::vector<std::string> clipArrayNum;
    std::string exitTrigger;
    engine::Ref<GamePlayScene_ObjectSet> saveReferenceObject;
    // What an empty cell shows.
    std::string displayHolder;
    bool closeOnSuccess = false;
    bool autoResetOnFail = false;
    // Authored only; nothing reads it.
    bool digitDisplay = false;

    void NumberButton_OnClick(std::string_view inputChar);
    void Show() override;
    void reflect(engine::Reflector& r) override;

    // Public for the autoplay driver, which leaves the way a player does.
    void CleanButton_OnClick();
    void ExitButton_OnClick();

protected:
    void Init() override;

private:
    void InitializePanelObject();
    void BurningKey();
    void GetKeyShape();
    void SendChat(int partNo);
    void SetUp();
    void DialingEnd();
};

ENGINE_REGISTER_COMPONENT(IntercomOrgan_NumObject);
ENGINE_REGISTER_COMPONENT(TelephoneOrganPanel);
