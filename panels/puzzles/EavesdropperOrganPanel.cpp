/*
 * Runs a device puzzle with two stages: wires are put in their right positions, then a card goes
 * in. Wire parts share one click handler and the panel's press and press_id: the first tap takes
 * up a wire, the second names the position it goes to. Each right placement leads to CheckAns,
 * which sets stage2 once the wires all pass, and only then does the card accept the held item. The
 * manual works independently of the stages and opens a message box once its part has passed.
 */
#include "panels/puzzles/EavesdropperOrganPanel.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Sprite.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "panels/puzzles/PuzzleBinding.h"
#include "panels/puzzles/PuzzleReports.h"
#include "story/host/ChapterBag.h"
#include "story/host/ChapterHost.h"

namespace {

constexpr int kHeld = 0, kPlaced = 1;  // indexes of the panel's colours

// Without a bag the hand counts as empty.
bool HandHoldsAnything() {
    const ChapterBag* host = ChapterHost::Bag();
    return host && host->Get_HandItem();
}

// Gives an empty reference when the part is missing or carries no Image; Tint accepts that and
// does nothing.
engine::Ref<engine::Image> ImageOf(const engine::Ref<OrganPanel_Object>& part) {
    return part ? engine::Ref<engine::Image>(part->gameObject()->GetComponent<engine::Image>()) : nullptr;
}

}  // namespace

void EavesdropperOrganPanel_Object::reflect(engine::Reflector& r) {
    OrganPanel_Object::reflect(r);
    r("EDOP", EDOP);
    r("define_id", define_id);
    r("correct_id", correct_id);
}

// The tapped part plays two roles: on the first tap its define_id names the wire taken up, on the
// second it names the position and correct_id names the wire that belongs there. With wire 0 held,
// tapping a part with define_id 2 and correct_id 0 shows the third red picture and marks wire 0 as
// right.
void EavesdropperOrganPanel_Object::OrganPanelObjectButton_OnClick() {
    EavesdropperOrganPanel* panel = EDOP.get();
    if (!panel) return;
    if (!panel->press) {
        // A wire already in its right place cannot be taken up again. The check covers the first
        // tap only, since on the second this part merely stands for a position.
        if (pass) return;
        panel->press = true;
        panel->press_id = define_id;
        panel->SelectWire_Image();
        return;
    }
    // Needs press_id to find the held wire's image and pictures, so it runs before the selection
    // is cleared below.
    panel->newWire_Sprite(define_id);
    const int held = panel->press_id;
    // The held id is a define_id used as an index, so the parts in Wire_OPO must stand in the
    // order of their define_id.
    if (held >= 0 && static_cast<std::size_t>(held) < panel->Wire_OPO.size() && panel->Wire_OPO[held]) {
        OrganPanel_Object& wire = *panel->Wire_OPO[held];
        wire.pass = held == correct_id;
        if (wire.pass) panel->CheckAns();
    } else {
        engine::Log::error("bugging device '" + panel->gameObject()->name + "': held wire " +
                           std::to_string(held) + " has no part in Wire_OPO; skipped");
    }
    // Cleared even when the placement was wrong or skipped, so the next tap takes up a wire again
    // instead of placing this one twice.
    panel->press = false;
    panel->press_id = -1;
}

void EavesdropperOrganPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("Wire_OPO", Wire_OPO);
    r("SimCard_OPO", SimCard_OPO);
    r("Open_InstuctionManual_OPO", Open_InstuctionManual_OPO);
    r("RedWireSprites", RedWireSprites);
    r("YellowWireSprites", YellowWireSprites);
    r("BlueWireSprites", BlueWireSprites);
    r("WireImages", WireImages);
    r("Redlight", Redlight);
    r("ManualSprite", ManualSprite);
    r("SimSprite", SimSprite);
    r("InstuctionManualMessageBox_Panel", InstuctionManualMessageBox_Panel);
    r("InstuctionManualMessageBox_Button", InstuctionManualMessageBox_Button);
    r("btnExit", btnExit);
    r("colors", colors);
}

std::vector<std::string> EavesdropperOrganPanel::AuthoringProblems(std::span<const std::string>) const {
    std::vector<std::string> problems;
    int positions = 0;
    for (std::size_t i = 0; i < Wire_OPO.size(); ++i) {
        const auto* part = dynamic_cast<const EavesdropperOrganPanel_Object*>(Wire_OPO[i].get());
        if (!part) continue;
        for (const auto& [field, id] :
             {std::pair{"define_id", part->define_id}, std::pair{"correct_id", part->correct_id}})
            if (id < 0 || id > 2)
                problems.push_back("Wire_OPO[" + std::to_string(i) + "]." + field + " " + std::to_string(id) +
                                   " is not a wire id (0 red, 1 yellow, 2 blue)");
        // The highest define_id sets how many pictures each colour needs: ids 0, 1 and 2 ask for
        // three per list.
        positions = std::max(positions, part->define_id + 1);
    }
    const std::pair<const char*, const std::vector<std::shared_ptr<engine::Sprite>>*> lists[] = {
        {"RedWireSprites", &RedWireSprites},
        {"YellowWireSprites", &YellowWireSprites},
        {"BlueWireSprites", &BlueWireSprites}};
    for (const auto& [name, list] : lists)
        if (list->size() < static_cast<std::size_t>(positions))
            problems.push_back(std::string(name) + " holds " + std::to_string(list->size()) +
                               " pictures for " + std::to_string(positions) + " positions");
    if (WireImages.size() < Wire_OPO.size())
        problems.push_back("WireImages holds " + std::to_string(WireImages.size()) + " pictures for " +
                           std::to_string(Wire_OPO.size()) + " wires");
    if (colors.size() < 2)
        problems.push_back("colors holds " + std::to_string(colors.size()) + " of its 2 colours");
    return problems;
}

void EavesdropperOrganPanel::Init() {
    PuzzleReports::LogAuthoringProblems(*gameObject(), AuthoringProblems({}));
    const engine::Ref<EavesdropperOrganPanel> self(this);
    // Gives each wire part its way back to this panel; a part whose EDOP is empty ignores its
    // clicks.
    for (const auto& wire : Wire_OPO)
        if (auto* part = dynamic_cast<EavesdropperOrganPanel_Object*>(wire.get())) part->EDOP = self;
    if (SimCard_OPO)
        PuzzleBinding::Bind(SimCard_OPO->OrganPanelObject_Button, self,
                            &EavesdropperOrganPanel::SimCardOPO_OnClick);
    if (Open_InstuctionManual_OPO)
        PuzzleBinding::Bind(Open_InstuctionManual_OPO->OrganPanelObject_Button, self,
                            &EavesdropperOrganPanel::InstructionManualButton_OnClick);
    PuzzleBinding::Bind(InstuctionManualMessageBox_Button, self,
                        &EavesdropperOrganPanel::InstuctinManualMessageBoxButton_OnClick);
    PuzzleBinding::Bind(btnExit, self, &EavesdropperOrganPanel::OrganExit);
}

void EavesdropperOrganPanel::Show() {
    if (Redlight) Redlight->setEnabled(false);
    if (InstuctionManualMessageBox_Panel) InstuctionManualMessageBox_Panel->Close();
}

// The pointer leads into the panel's own lists, so it is good only as long as the panel lives; an
// id outside 0 to 2, such as the -1 of an empty selection, gives null.
const std::vector<std::shared_ptr<engine::Sprite>>* EavesdropperOrganPanel::GetWireSprite(int id) const {
    switch (id) {
        case 0: return &RedWireSprites;
        case 1: return &YellowWireSprites;
        case 2: return &BlueWireSprites;
        default: return nullptr;
    }
}

void EavesdropperOrganPanel::Tint(const engine::Ref<engine::Image>& image, int color) const {
    // A negative index turns into a huge one in the cast, so this single comparison rejects both
    // ends of the range.
    if (image && static_cast<std::size_t>(color) < colors.size())
        image->color = colors[static_cast<std::size_t>(color)];
}

engine::Ref<engine::Image> EavesdropperOrganPanel::HeldWireImage() const {
    if (press_id < 0 || static_cast<std::size_t>(press_id) >= WireImages.size()) return nullptr;
    return WireImages[static_cast<std::size_t>(press_id)];
}

void EavesdropperOrganPanel::SelectWire_Image() { Tint(HeldWireImage(), kHeld); }

void EavesdropperOrganPanel::newWire_Sprite(int position) {
    const auto* pictures = GetWireSprite(press_id);
    const engine::Ref<engine::Image> image = HeldWireImage();
    // All conditions are tested before anything changes, so a failure leaves picture and tint as
    // they were. The caller gets no sign of it and still judges the placement.
    if (!pictures || position < 0 || static_cast<std::size_t>(position) >= pictures->size() || !image) {
        engine::Log::error("bugging device '" + gameObject()->name + "': no picture of wire " +
                           std::to_string(press_id) + " at position " + std::to_string(position) +
                           "; skipped");
        return;
    }
    image->sprite = (*pictures)[static_cast<std::size_t>(position)];
    Tint(image, kPlaced);
}

// Called only after a wire has just passed, so the list is not empty here, where all_of would
// otherwise answer true. An empty entry counts as not right.
void EavesdropperOrganPanel::CheckAns() {
    const bool allRight =
        std::all_of(Wire_OPO.begin(), Wire_OPO.end(), [](const auto& wire) { return wire && wire->pass; });
    if (!allRight) return;
    if (Redlight) Redlight->setEnabled(true);
    // Unlocks the card: SimCardOPO_OnClick does nothing until this is set.
    stage2 = true;
    PuzzleReports::Fire(kWiredTrigger);
}

void EavesdropperOrganPanel::InstructionManualButton_OnClick() {
    OrganPanel_Object* manual = Open_InstuctionManual_OPO.get();
    if (!manual) return;
    // The box opens only on a tap that finds the part already passed; the tap on which UseHandItem
    // succeeds just changes the picture and tint.
    if (manual->pass) {
        if (InstuctionManualMessageBox_Panel) InstuctionManualMessageBox_Panel->Open();
        return;
    }
    // Only an empty hand fires the refusal trigger; an item that UseHandItem turns down ends the
    // tap silently.
    if (!HandHoldsAnything()) {
        PuzzleReports::Fire(kManualRefusedTrigger);
        return;
    }
    if (!manual->UseHandItem()) return;
    const engine::Ref<engine::Image> image = ImageOf(Open_InstuctionManual_OPO);
    if (image) image->sprite = ManualSprite;
    Tint(image, kHeld);
}

void EavesdropperOrganPanel::SimCardOPO_OnClick() {
    OrganPanel_Object* card = SimCard_OPO.get();
    // The order matters: UseHandItem stands last, so the held item is tried only when the card is
    // still outstanding, the wires are done and the hand is not empty. Unlike the manual, each
    // refusal here is silent.
    if (!card || card->pass || !stage2 || !HandHoldsAnything() || !card->UseHandItem()) return;
    const engine::Ref<engine::Image> image = ImageOf(SimCard_OPO);
    if (image) image->sprite = SimSprite;
    Tint(image, kHeld);
    PuzzleReports::Fire(kCardInTrigger);
}

void EavesdropperOrganPanel::ShowInstructionMessage_OnClick() {
    if (InstuctionManualMessageBox_Panel) InstuctionManualMessageBox_Panel->Open();
}

void EavesdropperOrganPanel::InstuctinManualMessageBoxButton_OnClick() {
    if (InstuctionManualMessageBox_Panel) InstuctionManualMessageBox_Panel->Close();
}
