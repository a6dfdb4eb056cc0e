/*
 * Builds a grid of lamps from a text layout and flips a pressed lamp together with its neighbours.
 * Init stores the fixed layout as the key and CreateOrgan clones the template once per cell, in
 * reading order, so an index in PBOObject_List stands for a place in the grid. A press goes from
 * the button to its lamp, on to onClick_Action, which asks FlippedBy for the indexes and toggles
 * them. Despite its name, Rows is the number of lamps in one line, the width used in all the index
 * arithmetic.
 */
#include "panels/puzzles/PushButtonOrganPanel.h"

#include <algorithm>

#include "base/TextFields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"

void PushButtonOrgan_Object::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("main", main);
    r("startenable", startenable);
    r("Object_Button", Object_Button);
    r("Object_Button_BackGround", Object_Button_BackGround);
    r("Enable_Color", Enable_Color);
    r("NotEnable_Color", NotEnable_Color);
}

void PushButtonOrgan_Object::Init() {
    enable = startenable;
    setObjectButton_BackGroundColor();
}

void PushButtonOrgan_Object::setObjectButton_BackGroundColor() {
    if (Object_Button_BackGround) Object_Button_BackGround->color = enable ? Enable_Color : NotEnable_Color;
}

void PushButtonOrgan_Object::setObject_Enable() {
    enable = !enable;
    setObjectButton_BackGroundColor();
}

void PushButtonOrgan_Object::ObjectButton_OnClick() {
    if (main) main->onClick_Action(this);
}

void PushButtonOrganPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("PBO_Object", PBO_Object);
    r("PBO_Objects_Panel", PBO_Objects_Panel);
    r("Line", Line);
    r("Rows", Rows);
}

void PushButtonOrganPanel::Init() {
    setOrganKey(kLayout);
    CreateOrgan(theorgan_key);
}

void PushButtonOrganPanel::CreateOrgan(std::string_view key) {
    const auto fields = textfields::Split(key, '#');
    // The layout has three parts split by '#': line count, lamps per line, and cells. The numbers
    // are read only when all three parts are there, so a malformed key ends in the error below.
    const auto lines = fields.size() == 3 ? textfields::ReadDecimal(fields[0]) : std::nullopt;
    const auto rows = fields.size() == 3 ? textfields::ReadDecimal(fields[1]) : std::nullopt;
    // Refusing comes before Line, Rows or the list is touched, so an unusable layout leaves the
    // panel as it was.
    if (!lines || !rows || *lines < 1 || *rows < 1 || !PBO_Object || !PBO_Objects_Panel) {
        engine::Log::error("lamp grid '" + gameObject()->name + "': layout '" + std::string(key) +
                           "' or its lamp template and container are unusable; no grid built");
        return;
    }
    Line = *lines;
    Rows = *rows;
    // For four lines of five lamps this is 5 * 170 = 850 wide and 4 * 170 = 680 high.
    if (auto* container = PBO_Objects_Panel->rectTransform())
        container->setSizeDelta({static_cast<float>(Rows) * kLampSize, static_cast<float>(Line) * kLampSize});
    // A grid arranging the copies takes one lamp line per line of the layout.
    if (auto* grid = PBO_Objects_Panel->GetComponent<engine::GridLayoutGroup>()) grid->constraintCount = Rows;
    const engine::Ref<PushButtonOrganPanel> self(this);
    // Each line of the text should hold exactly Rows cells, since neighbours are later found by
    // index arithmetic alone.
    for (std::string_view line : textfields::Split(fields[2], '%'))
        for (std::string_view cell : textfields::Split(line, ';')) {
            auto* lamp = engine::Instantiate(*PBO_Object, PBO_Objects_Panel.get());
            if (!lamp) continue;
            lamp->main = self;
            // Only the exact text "1" lights a lamp; anything else starts it off.
            lamp->startenable = cell == "1";
            lamp->enable = lamp->startenable;
            lamp->setObjectButton_BackGroundColor();
            if (lamp->Object_Button) {
                const engine::Ref<PushButtonOrgan_Object> pressed(lamp);
                lamp->Object_Button->onClick.AddListener([pressed] {
                    if (pressed) pressed->ObjectButton_OnClick();
                });
            }
            // Makes the copy visible even if the template itself is kept inactive.
            lamp->gameObject()->SetActive(true);
            PBOObject_List.emplace_back(lamp);
        }
}

// In a grid of four lines of five, index 6 sits in column 1 and gives 6, 5, 7, 1, 0, 2, 11, 10,
// 12. The corner index 4 gives only 4, 3, 9, 8.
std::vector<std::size_t> PushButtonOrganPanel::FlippedBy(std::size_t index) const {
    std::vector<std::size_t> flipped;
    if (Rows < 1 || index >= PBOObject_List.size()) return flipped;
    const int p = static_cast<int>(index);
    const int n = static_cast<int>(PBOObject_List.size());
    const int w = Rows;
    const int column = p % w;
    // Indexes the list without a range test, so each use has to stand behind its "< n" check.
    auto shown = [&](int i) {
        const auto& lamp = PBOObject_List[static_cast<std::size_t>(i)];
        return lamp && lamp->gameObject()->activeSelf();
    };
    auto add = [&](int i) { flipped.push_back(static_cast<std::size_t>(i)); };
    add(p);
    if (p >= 1 && column > 0) add(p - 1);
    if (p + 1 < n && column < w - 1 && shown(p + 1)) add(p + 1);
    if (Line > 1) {
        if (p - w >= 0) add(p - w);
        if (p - w - 1 >= 0 && column > 0) add(p - w - 1);
        // The column test stops wrapping: for index 4 with width 5, p - w + 1 is 0, which is in
        // range but lies at the far end of the same line.
        if (p - w + 1 >= 0 && column < w - 1) add(p - w + 1);
        if (p + w < n && shown(p + w)) add(p + w);
        if (p + w - 1 < n && column > 0 && shown(p + w - 1)) add(p + w - 1);
        if (p + w + 1 < n && column < w - 1 && shown(p + w + 1)) add(p + w + 1);
    }
    return flipped;
}

void PushButtonOrganPanel::onClick_Action(PushButtonOrgan_Object* lamp) {
    // A lamp that is not in the list flips nothing, though the check below still runs.
    const auto found = std::find(PBOObject_List.begin(), PBOObject_List.end(), lamp);
    if (found != PBOObject_List.end())
        for (std::size_t i : FlippedBy(static_cast<std::size_t>(found - PBOObject_List.begin())))
            if (PBOObject_List[i]) PBOObject_List[i]->setObject_Enable();
    if (checkOrgan()) engine::Log::info("Success");
}

bool PushButtonOrganPanel::checkOrgan() const {
    // An empty list counts as all on, while an entry whose lamp is gone counts as off.
    return std::all_of(PBOObject_List.begin(), PBOObject_List.end(),
                       [](const auto& lamp) { return lamp && lamp->getEnable(); });
}
