#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class ContentSizeFitter;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
class Reflector;
}  // namespace engine
class Season2TipsPanel;
class Season2TipsPanelObject;

// One entry of the memo's table: a group's title and its rows, for one branch.
struct tipsnumber {
    int branchID = 0;
    int titlenumber = 0;
    std::vector<int> tipscontentid;

    void reflect(engine::Reflector& r);
};

// One hint row of a group.
class Season2TipsPanelTipsContentObject : public engine::Behaviour {
public:
    engine::Ref<Season2TipsPanelObject> main;
    int tipsid = 0;
    engine::Ref<engine::Button> tipscontentbutton;
    engine::Ref<engine::Text> tipscontent;
    engine::Ref<engine::Image> lockimage;
    engine::Ref<engine::ContentSizeFitter> fitter;
    bool locking = true;
    bool canclick = false;

    void Initcontentobject(int id, Season2TipsPanelObject* group);
    void setlock(bool enable) { locking = enable; }
    void setcanclick(bool can) { canclick = can; }
    bool IsTipID(int id) const { return tipsid == id; }
    void Tipscontentshow();
    // Tips 12 and below always read open.
    void CheckSpecialCase();
    void TipsContentButton_OnClick();

    void Awake() override;
    void reflect(engine::Reflector& r) override;
};

// A collapsible group: its title and its rows.
class Season2TipsPanelObject : public engine::Behaviour {
public:
    engine::Ref<Season2TipsPanel> main;
    engine::Ref<engine::Button> TipsTitle_Button;
    engine::Ref<engine::Text> TipsTitle_Text;
    std::vector<engine::Ref<Season2TipsPanelTipsContentObject>> contents;
    engine::Ref<engine::ContentSizeFitter> fitter;
    int index = 0;
    bool showing = false;
    // The group's branch.
    int chapternumber = 0;
    int titletexttipsid = 0;

    void initobject(int length, Season2TipsPanel* panel, int branch);
    void setcontentobject(int slot, Season2TipsPanelTipsContentObject* row);
    void setTitleText(const std::string& titletext, int tipstitleid);
    void Objectshow();
    void UIshow();
    void TipsTitleButton_OnClick();
    void RefreshTipsObjectUnlockStatus();
    void updatecontent();

    void Awake() override;
    void reflect(engine::Reflector& r) override;

private:
    bool built_ = false;
};

// The gameplay scene's hint memo: rebuilt at each chapter or branch start for the selected branch,
// one collapsed group per table entry of that branch, every row open.
class Season2TipsPanel : public UGUI_Panel_UI_Control, public TipsMemoOps {
public:
    engine::Ref<engine::GameObject> TipsGroup, TipsItem;
    std::vector<tipsnumber> tips;
    engine::Ref<engine::RectTransform> ShowArea;
    engine::Ref<engine::ContentSizeFitter> fitter;
    engine::Ref<engine::ScrollRect> sr;
    engine::Ref<engine::Button> ExitButton;
    std::vector<engine::Ref<Season2TipsPanelObject>> panelObjectList;
    bool firstShow = false;
    bool reviveMode = false;

    // The story's ending sets it: the restart a revival causes keeps the memo as it was.
    void SetReviveMode(bool revive) override { reviveMode = revive; }
    void TipPanelInitiation() override;
    void Instantiate_Object(int entry);
    void Show() override;
    void UIUpdate();
    void FinishButton_OnClick() override;
    void ToTop();
    // Switches the pictures, texts and buttons under `object` as the memo's own are: built or shown
    // while the memo is closed, they stay off.
    void MatchOpenState(engine::GameObject& object) const;

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    engine::Routine Wait_forupdate();
};

ENGINE_REGISTER_COMPONENT(Season2TipsPanelTipsContentObject);
ENGINE_REGISTER_COMPONENT(Season2TipsPanelObject);
ENGINE_REGISTER_COMPONENT(Season2TipsPanel);
