// Every puzzle class placed where branch 12's door keypad stands, once as its template ships it and
// once with the demo's values, played by the game program itself (a child process) to the branch end.
// The fixture is the shipped resource tree with a replacement chapter template and trigger file,
// mirrored into a temporary folder by links.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/CommandOutput.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kChapter = "Prefab/Chapter/story01/Chapter01.json";
constexpr const char* kTriggers = "TextAsset/SceneHandler/story01/Chapter01.xml";
// The fixture's own triggers: the door's panel closed by the story, as the demo's clock is; its action
// started (a quick-time event opened from the door); items for the bugging device, whose card report
// (its fixed id 139) opens the door; the wardrobe's state set and set back (the balance's load).
constexpr const char* kExtraTriggers = R"(  <Trigger trigger_id="1296" trigger_type="31">0;1</Trigger>
  <Trigger trigger_id="1295" trigger_type="47">0</Trigger>
  <Trigger trigger_id="1288" trigger_type="14">1001</Trigger>
  <Trigger trigger_id="1289" trigger_type="14">1002</Trigger>
  <Trigger trigger_id="139" trigger_type="1">21</Trigger>
  <Trigger trigger_id="1292" trigger_type="22">1_2_03:1</Trigger>
  <Trigger trigger_id="1293" trigger_type="22">1_2_03:0</Trigger>
)";
// What a panel that reports by trigger ids fires once solved: the panel closed, then the door opens
// (chat part 21, as the keypad's solved hotspot opens it).
constexpr const char* kLeadOn = "1296;1203";

fs::path shippedResources() { return fs::path(GAME_SOURCE_DIR) / "resources"; }

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Mirrors `from` into `to`: every entry is a link to the shipped one, except the folders on the way to
// a replaced file, which are made, and the replaced files, which are written.
void mirror(const fs::path& from, const fs::path& to, const std::map<fs::path, std::string>& replaced,
            const fs::path& below = {}) {
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path relative = below / entry.path().filename();
        const fs::path target = to / entry.path().filename();
        if (const auto file = replaced.find(relative); file != replaced.end()) {
            std::ofstream(target, std::ios::binary) << file->second;
            continue;
        }
        bool onTheWay = false;
        for (const auto& [path, text] : replaced)
            onTheWay =
                onTheWay || std::mismatch(relative.begin(), relative.end(), path.begin(), path.end()).first ==
                                relative.end();
        if (onTheWay && entry.is_directory())
            mirror(entry.path(), target, replaced, relative);
        else
            fs::create_symlink(entry.path(), target);
    }
}

json* findObject(json& node, std::string_view name) {
    if (node.value("name", std::string()) == name) return &node;
    if (node.contains("children"))
        for (json& child : node["children"])
            if (json* found = findObject(child, name)) return found;
    return nullptr;
}

// One row: the class placed as panel 0, the door hotspot's key, the overrides on the placed copy, the
// door hotspot's other fields and panels placed beside it.
struct Placement {
    std::string row;
    std::string panelClass;
    std::string key;
    json overrides = json::array();
    json door = json::object();
    json beside = json::array();
};

void PrintTo(const Placement& placement, std::ostream* out) { *out << placement.row; }

// The shipped chapter with the door keypad's panel replaced.
std::string chapterWith(const Placement& placement) {
    json chapter = json::parse(readText(shippedResources() / kChapter));
    json* panel = findObject(chapter, "OrganPanel_Keypad");
    json* door = findObject(chapter, "1_2_05 keypad");
    if (!panel || !door) return {};
    *panel = {{"template", "templates/puzzles/" + placement.panelClass}, {"name", "OrganPanel_Keypad"}};
    if (!placement.overrides.empty()) (*panel)["overrides"] = placement.overrides;
    for (const json& other : placement.beside) findObject(chapter, "Panels")->at("children").push_back(other);
    for (json& component : (*door)["components"])
        if (component["type"] == "GamePlaySceneOrgan") {
            component["key"] = placement.key;
            if (placement.door.is_object()) component.update(placement.door);
        }
    return chapter.dump(1);
}

std::string triggersWithTheFixtures() {
    std::string triggers = readText(shippedResources() / kTriggers);
    triggers.insert(triggers.rfind("</Chapter>"), kExtraTriggers);
    return triggers;
}

class PuzzlePlacement : public ::testing::TestWithParam<Placement> {
protected:
    void SetUp() override {
        const std::string chapter = chapterWith(GetParam());
        ASSERT_FALSE(chapter.empty()) << "the shipped chapter has no door keypad";
        mirror(shippedResources(), folder_ / "resources",
               {{kChapter, chapter}, {kTriggers, triggersWithTheFixtures()}});
    }

    // The game program's transcript and standard error, offline on a fresh data folder.
    std::string play() {
        const std::string command = "'" + std::string(GAME_APP_PATH) + "' --resources '" +
                                    (folder_ / "resources").string() + "' --data '" +
                                    (folder_ / "data").string() + "' --direct --branch 12 --steps 400 2>&1";
        return scenario::CommandOutput(command, status_);
    }

    support::TempFolder folder_{"puzzle-placement"};
    int status_ = -1;
};

// The door's panel is solved and put away before the roof's chase opens over it, the door opens (its
// countdown stopped), and the branch plays on to its end.
TEST_P(PuzzlePlacement, TheGameSolvesItAtTheDoorAndReachesTheBranchEnd) {
    const std::string out = play();
    EXPECT_EQ(status_, 0) << out;
    std::size_t at = 0;
    for (const char* mark : {"[puzzle 0] OrganPanel_Keypad opened", "[solve] OrganPanel_Keypad",
                             "[puzzle 0] OrganPanel_Keypad closed", "[cut-scene 5] Cutscene_RoofChase opened",
                             "[qte] cleared", "[trigger] 1299", "stopped: branch end"}) {
        const std::size_t next = out.find(mark, at);
        ASSERT_NE(next, std::string::npos) << mark << "\n" << out;
        at = next;
    }
    EXPECT_NE(out.find("[trigger] 1228", out.find("[solve] OrganPanel_Keypad")), std::string::npos) << out;
}

json over(std::string path, std::string type, json fields) {
    fields["type"] = std::move(type);
    if (!path.empty()) fields["path"] = std::move(path);
    return fields;
}

// A mail program of the door's own, for the computers: sending its draft and leaving leads on.
json doorMail() {
    return {{"template", "templates/puzzles/EmailOrganPanel"},
            {"name", "EmailOrganPanel_Door"},
            {"overrides",
             {over("", "EmailOrganPanel", {{"processedEmailNum", 1}, {"triggerAfterProcessed", "1203"}})}}};
}
json toDoorMail(const std::string& type) {
    return over("", type, {{"EmailPanel", {{"ref", "Panels/EmailOrganPanel_Door#EmailOrganPanel"}}}});
}

const std::vector<Placement>& placements() {
    const json pictures = {"Camera_Effect_Texture/0203", "Camera_Effect_Texture/0205",
                           "Camera_Effect_Texture/0206"};
    static const std::vector<Placement> rows = {
        // Keys entered on keypads; the door's key is the code.
        {"DoorKeypad", "PasswordKeyOragnPanel", "0417"},
        {"PhoneLock", "PhonePasswordKeyOragnPanel", "0417"},
        {"PhoneLock_Demo", "PhonePasswordKeyOragnPanel", "3107"},
        {"Telephone",
         "TelephoneOrganPanel",
         "0417",
         {over("", "TelephoneOrganPanel", {{"exitTrigger", "1203"}})}},
        {"Telephone_Demo",
         "TelephoneOrganPanel",
         "8642",
         {over("", "TelephoneOrganPanel",
               {{"organPanelChatPart", {-1, 21, -1, -1, -1, -1}},
                {"closeOnSuccess", true},
                {"clipArrayNum", {"3", "5"}}})}},
        {"CodeField", "ClipMillion_OrganPanel", "0417"},
        // Wheels that show their code from the start, and wheels to turn.
        {"CodeWheels",
         "AllPassCodeOrganPanel",
         "",
         {over("", "AllPassCodeOrganPanel", {{"triggerSuccess", kLeadOn}})}},
        {"CodeWheels_Demo",
         "AllPassCodeOrganPanel",
         "",
         {over("", "AllPassCodeOrganPanel",
               {{"triggerSuccess", kLeadOn},
                {"codeImages", pictures},
                {"correctPasscode", {2, 0, 1}},
                {"soundID", 3}})}},
        // Selection and order.
        {"Matching", "MatchingPanel", "", {over("", "MatchingPanel", {{"triggerSuccess", kLeadOn}})}},
        {"Pairs", "PairingButtons_OrganPanel", ""},
        {"Pairs_Demo",
         "PairingButtons_OrganPanel",
         "",
         {over("", "PairingButtons_OrganPanel",
               {{"passingValue", {7, 4, 6}}, {"passingTriggerID", {"-1", "-1", "-1"}}})}},
        {"Order", "SelectOrderPuzzle_OrganPanel", ""},
        {"Order_Demo",
         "SelectOrderPuzzle_OrganPanel",
         "",
         {over("", "SelectOrderPuzzle_OrganPanel",
               {{"correctOrder", {2, 0, 3, 1}}, {"failureTriggerID", "1243"}})}},
        // Computers with their mail program.
        {"Computer",
         "ComputerPasswordOrgan_Panel",
         "0417",
         {toDoorMail("ComputerPasswordOrgan_Panel")},
         {},
         {doorMail()}},
        {"ComputerOfScreens",
         "ComputerPasswordOrgan_Panel_V2",
         "0417",
         {toDoorMail("ComputerPasswordOrgan_Panel_V2")},
         {},
         {doorMail()}},
        {"ComputerOfScreens_Demo",
         "ComputerPasswordOrgan_Panel_V2",
         "lam2b",
         {toDoorMail("ComputerPasswordOrgan_Panel_V2"),
          over("WrongBox/Message", "TextLocalization", {{"key", "Ch1_Laptop_WrongPassword"}})},
         {},
         {doorMail()}},
        // Mechanisms.
        {"Dial", "ClipOrganPanel", "30;300;45"},
        {"Dial_ThroughNought", "ClipOrganPanel", "350;0;180"},
        {"WallClock",
         "WallClockOrganPanel",
         "",
         {over("", "WallClockOrganPanel", {{"triggerOnComplete", kLeadOn}})}},
        // The wardrobe's load tips the balance as the door opens it, and is taken off a second later.
        {"Balance",
         "LibraOrganPanel",
         "",
         {over("", "LibraOrganPanel",
               {{"successTrigger", kLeadOn},
                {"leftChecker",
                 {{"ref", "Scene2/Viewport/Content/1_2_03 wardrobe#GamePlayScene_ObjectSet"}}}})},
         {{"directTriggerID", "1292#1293"}}},
        {"BuggingDevice",
         "EavesdropperOrganPanel",
         "",
         {over("SimCard", "OrganPanel_Object", {{"useitem_id", 1001}}),
          over("Manual", "OrganPanel_Object", {{"useitem_id", 1002}})},
         {{"directTriggerID", "1288;1289"}}},
        // The same with its manual's text on a phone screen, which the player reads and puts away.
        {"BuggingDevice_ManualOnPhone",
         "EavesdropperOrganPanel",
         "",
         {over("SimCard", "OrganPanel_Object", {{"useitem_id", 1001}}),
          over("Manual", "OrganPanel_Object", {{"useitem_id", 1002}}),
          over("", "EavesdropperOrganPanel",
               {{"InstuctionManualMessageBox_Panel", {{"ref", "Panels/ManualOnPhone#PhoneMessagePanel"}}},
                {"InstuctionManualMessageBox_Button", {{"ref", "Panels/ManualOnPhone/Exit#Button"}}}}),
          // The device's own text box, left unused (and so never closed), takes no taps.
          over("ManualText", "Image", {{"raycastTarget", false}}),
          over("ManualText/Text", "Text", {{"raycastTarget", false}}),
          over("ManualText/Close", "Image", {{"raycastTarget", false}})},
         {{"directTriggerID", "1288;1289"}},
         {{{"template", "templates/puzzles/PhoneMessagePanel"},
           {"name", "ManualOnPhone"},
           {"active", false}}}},
        // Devices and the phone conversation.
        {"Call",
         "PhoneCallingOrganPanel",
         "",
         {over("", "PhoneCallingOrganPanel", {{"DeclineTrigger_String", "1203"}})}},
        {"Call_Demo",
         "PhoneCallingOrganPanel",
         "",
         {over("", "PhoneCallingOrganPanel",
               {{"incomingKey", "Ch1_Call_Incoming"},
                {"voiceMessageKey", "Ch1_Call_Talking"},
                {"VoiceNumber", 4},
                {"DeclineTrigger_String", "1203"},
                {"AfterTrigger_String", "1203"}}),
          over("Screen/CallerName", "TextLocalization", {{"key", "Ch1_Call_Caretaker"}})}},
        // What the player picked up (the eyes, gone once they blinked) is thrown.
        {"Throw",
         "ThrowItem_OrganPanel",
         "",
         {over("", "ThrowItem_OrganPanel",
               {{"successTrigger", kLeadOn},
                {"itemList", {{{"ref", "Scene2/Viewport/Content/1_2_06 eyes"}}}},
                {"damageList", {100}}})}},
        {"Television", "S1C4TVOrganPanel", "", {over("", "S1C4TVOrganPanel", {{"ExitTrigger", "1203"}})}},
        {"Mirror",
         "S1C6MirrorClean_OrganPanel",
         "",
         {over("MaskCamera", "MaskCamera", {{"endTrigger", kLeadOn}})}},
        {"Messages",
         "GeneralMessengingPanel",
         "",
         {over("", "GeneralMessengingPanel",
               {{"messageTextID", {"Ch1_Phone_Msg_01"}},
                {"myText", {true}},
                {"intervalTriggerID", {kLeadOn}}})}},
        {"Messages_Demo",
         "GeneralMessengingPanel",
         "",
         {over("", "GeneralMessengingPanel",
               {{"messageTextID",
                 {"Ch1_Phone_Msg_01", "Ch1_Phone_Msg_02", "Ch1_Phone_Msg_03", "Ch1_Phone_Msg_04"}},
                {"myText", {true, false, true, false}},
                {"intervalTriggerID", {"-1", "-1", "1258", kLeadOn}}})}},
        // Timed puzzles: the quick-time event started a second after the door opens it.
        {"QuickTime",
         "QTEPanel",
         "0",
         {over("", "QTEPanel", {{"ClearTriggerid", {kLeadOn}}})},
         {{"directTriggerID", "-1#1295"}}},
        {"QuickTime_Demo",
         "QTEPanel",
         "0",
         {over("", "QTEPanel",
               {{"defaultHP", 2},
                {"qte_string", {"1;3#2.5;3#4;4#5;4"}},
                {"totalTime", {9}},
                {"ClearTriggerid", {kLeadOn}}})},
         {{"directTriggerID", "-1#1295"}}},
        {"Drag", "DragPuzzlePanel", ""},
        {"Drag_OtherArrangement",
         "DragPuzzlePanel",
         "",
         {over("", "DragPuzzlePanel", {{"correctCombination", {"dcba", "abcd"}}})}},
        {"Jigsaw", "JipsawPuzzlePanel", "", {over("", "JipsawPuzzlePanel", {{"triggerAfterPass", "1203"}})}},
        {"TapRace", "DualButtonPanel", "", {over("", "DualButtonPanel", {{"victoryTrigger", "1203"}})}},
    };
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Classes, PuzzlePlacement, ::testing::ValuesIn(placements()),
                         [](const ::testing::TestParamInfo<Placement>& info) { return info.param.row; });

}  // namespace
