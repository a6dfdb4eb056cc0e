#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

// One character cell of the favourability panel: closed until the story or the current branch's
// favourability table opens it; an open cell's picture opens the character's page.
class FavPanel_UIObject : public engine::Behaviour {
public:
    std::shared_ptr<engine::Sprite> characterLockedSprite, characterUnlockedSprite;
    engine::Ref<engine::Image> CharacterImage;
    engine::Ref<engine::GameObject> heart;
    engine::Ref<engine::Text> favNum, Name;
    int charID = -1;
    engine::Ref<engine::Text> FavLine_Text;
    engine::Ref<engine::Button> Imagebutton;
    bool unknownCharacter = true;

    // Closed look; name, number, heart and line keep what they showed.
    void LockObject();
    // Opens the cell: the name, in play the points under `favKey` with the heart. `favValue` is not used.
    // A character missing from the character table leaves the cell closed (logged).
    void LoadProfileInfo(std::string_view favKey, int favValue);
    bool CheckMatchCharID(int charid) const { return charid == charID; }
    void ImageButton_OnClick();

    void Awake() override;
    void reflect(engine::Reflector& r) override;
};

// The favourability panel of both scenes: in the title a character gallery opened along the story
// record, in play the points each character has for the player in the running branch.
class FavPanel : public UGUI_Panel_UI_Control {
public:
    // The last cleared branch past which cells open in the title: cells 0 and 3, then 1, then 2.
    static constexpr int kFirstCells = 10, kSecondCell = 13, kThirdCell = 20;

    engine::Ref<engine::Button> BackButton, FavToggleBtn;
    engine::Ref<engine::Image> background;
    std::vector<engine::Ref<FavPanel_UIObject>> FavUIObject;
    std::map<std::string, std::int32_t> currentCharFav;

    void Show() override;
    void UpdateFavStatusFromTitle();
    void UpdateFavStatus();
    // The page button: the first cell's character.
    void ToggleFavIndex();
    void FinishButton_OnClick() override;

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

// A character's page: portrait, name and the introduction's parts.
class FavCharacterIntroduction_Panel : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Text> CharacterName;
    std::vector<engine::Ref<engine::Text>> CharacterIntroduction_Part;
    engine::Ref<engine::Image> background;
    std::vector<engine::Ref<engine::Image>> CharacterSprite;
    engine::Ref<engine::Button> ExitButton;

    // "C" + the number in three digits + "CharcterIntroduction" + the part from 01.
    static std::string IntroductionKey(int characterid, int part);
    // The character's display name, none when the character table lacks it.
    static std::optional<std::string> DisplayName(int characterid);

    void SetUp(int characterid);
    void FinishButton_OnClick() override;

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(FavPanel_UIObject);
ENGINE_REGISTER_COMPONENT(FavPanel);
ENGINE_REGISTER_COMPONENT(FavCharacterIntroduction_Panel);
