// The code, wheel, selection and lamp puzzles through their templates, placed beside the demo
// chapter's own puzzles and played through the input road.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "autoplay/PuzzleSolvers.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/media/AudioSource.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "panels/puzzles/AllPassCodeOrganPanel.h"
#include "panels/puzzles/ClipMillion_OrganPanel.h"
#include "panels/puzzles/ComputerPasswordOrgan_Panel.h"
#include "panels/puzzles/EmailOrganPanel.h"
#include "panels/puzzles/MatchingPanel.h"
#include "panels/puzzles/PairingButtons_OrganPanel.h"
#include "panels/puzzles/PhonePasswordKeyOragnPanel.h"
#include "panels/puzzles/PushButtonOrganPanel.h"
#include "panels/puzzles/TelephoneOrganPanel.h"
#include "story/ChapterPlayLinks.h"
#include "story/ChapterSceneGroup.h"
#include "story/Chat.h"
#include "story/scene/GamePlaySceneObjects_ObjectSet.h"
#include "story/scene/GamePlaySceneObjects_Organ.h"
#include "tests/support/PuzzleFixture.h"

namespace {

// The puzzle templates opened from a test hotspot beside the chapter's own puzzles.
class CodePuzzlesScenarioTest : public PuzzleTemplateFixture {};

// Drives one phone through three wrong codes, then reopens it for the right one. The phone reports
// each outcome through openChatPart, so the test swaps in a hook that also notes whether the panel
// was still open at that moment. This is how the order of closing and reporting becomes visible.
TEST_F(CodePuzzlesScenarioTest, ThePhoneGivesThreeTriesAnOpeningClosingBeforeItsThirdReport) {
    auto* phone = open<PhonePasswordKeyOragnPanel>("PhonePasswordKeyOragnPanel", "2468");
    ASSERT_TRUE(phone);
    // The digit itself is the index into Number_Button ('7' - '0' is 7), so the list has to run
    // from 0 to 9 in order. Dialling stops at the first key that cannot be tapped.
    auto dial = [&](const std::string& code) {
        for (char c : code)
            if (!tap(phone->Number_Button.at(static_cast<std::size_t>(c - '0'))->NumberButton)) return false;
        return true;
    };
    std::vector<bool> openAtReport;
    // Takes the place of the hook that fills parts, so it has to go on filling that list itself.
    // IsOpen() is read inside the call because a check after the tap would see only the final
    // state.
    ChapterPlayLinks::openChatPart = [&](int, int part) {
        parts.push_back(part);
        openAtReport.push_back(phone->IsOpen());
    };
    engine::Log::clear();
    // Two of four digits: cells 0 and 1 are lit and cell 2 is still hidden, so each cell appears
    // only once its digit is typed.
    ASSERT_TRUE(dial("24"));
    EXPECT_TRUE(phone->phoneKeyTextObjects[1]->gameObject()->activeSelf());
    EXPECT_EQ(phone->phoneKeyTextObjects[1]->input_text->text, "4");
    EXPECT_FALSE(phone->phoneKeyTextObjects[2]->gameObject()->activeSelf());
    // The entry is now "2400", which is not "2468". No enter key is involved; the count of wrong
    // tries goes to 1 on this tap.
    ASSERT_TRUE(dial("00"));  // the fourth digit checks at once
    EXPECT_EQ(phone->input_count, 1);
    EXPECT_FALSE(phone->phoneKeyTextObjects[0]->gameObject()->activeSelf()) << "a wrong entry is cleared";
    ASSERT_TRUE(dial("1111"));
    // This is wrong entry three, after 2400 and 1111. The first two reports find the panel open,
    // the last finds it already closed.
    ASSERT_TRUE(dial("9999"));
    EXPECT_EQ(openAtReport, (std::vector<bool>{true, true, false})) << "the third wrong entry closes first";
    // Both triggers have to appear somewhere in the three tries; the check says nothing about
    // which try logged them or in what order.
    EXPECT_TRUE(logged("TRIGGER ID IS : 44") && logged("TRIGGER ID IS : 68"));
    EXPECT_FALSE(hotspot->organ_processed);

    // Reopened: three new tries. The right code locks the keys; the hotspot is never solved.
    phone->Open();
    // Opening has to reset the counter. If the three earlier failures still counted, the tries of
    // this second visit would be used up before it began.
    EXPECT_EQ(phone->input_count, 0);
    // The log is emptied before each stage so that a trigger found afterwards can only come from
    // the taps of that stage.
    engine::Log::clear();
    ASSERT_TRUE(dial("2468"));
    EXPECT_TRUE(logged("TRIGGER ID IS : 45"));
    EXPECT_TRUE(phone->mobileBackground_v2->activeSelf());
    EXPECT_FALSE(hotspot->organ_processed);
    // The tap itself still lands, which is why it is asserted true; what must not happen is that
    // the digit reaches the entry.
    ASSERT_TRUE(dial("1"));
    EXPECT_EQ(phone->password_string_builder, "2468") << "keys are dead after the right code";
    engine::Log::clear();
    ASSERT_TRUE(tap(phone->Exit_Button));
    EXPECT_FALSE(phone->IsOpen());
    EXPECT_TRUE(logged("TRIGGER ID IS : 104") && logged("TRIGGER ID IS : 80"));
}

// The key has six digits and the template's display four cells. The mismatch is reported as soon
// as the panel is opened, before any tap, and must not cap the entry at four digits.
TEST_F(CodePuzzlesScenarioTest, APhoneKeyLongerThanItsDisplayIsLoggedAndStillDialled) {
    auto* phone = open<PhonePasswordKeyOragnPanel>("PhonePasswordKeyOragnPanel", "123456");
    ASSERT_TRUE(phone);
    EXPECT_TRUE(logged("phoneKeyTextObjects holds 4 cells for the key '123456'"));
    for (char c : std::string("123456"))
        ASSERT_TRUE(tap(phone->Number_Button.at(static_cast<std::size_t>(c - '0'))->NumberButton));
    // Finishing proves that digits five and six were taken although no cell could show them.
    EXPECT_TRUE(phone->isFinished);
}

// Which chat part each telephone event starts, with the burnt key's item and without.
struct TelephoneCase {
    // Named in the trace, so a failure inside the loop tells which row it belongs to.
    const char* what;
    int referenceState;  // the reference object's state: 0 clean key, 1 burnt key
    int held;            // the bag item in hand, 0 for none
    int taps;            // taps on the key lying there
    // The expected parts in the order they start. The test fills organPanelChatPart with 10 to 15,
    // so a value minus 10 is the index used: 12 means index 2, 15 means index 5.
    std::vector<int> chatParts;
    // Whether the item in hand is still in the bag afterwards. It has no effect in rows with held
    // 0, where the bag check expects false in any case.
    bool itemKept;
};

// Each row runs on its own copy of the template, with the reference object deciding which key lies
// there and the item in hand deciding what a tap on it does. Only 1001 on the clean key and 1002
// on the burnt key are used up; 1003 stands for an unrelated item and behaves like an empty hand.
TEST_F(CodePuzzlesScenarioTest, TelephoneEventsStartTheirChatParts) {
    const std::vector<TelephoneCase> cases{
        {"clean key, no item", 0, 0, 1, {12}, true},
        {"clean key, another item", 0, 1003, 1, {12}, true},
        {"clean key burnt with its item", 0, 1001, 1, {13}, false},
        {"burnt key, no item", 1, 0, 1, {13}, true},
        {"burnt key, another item", 1, 1003, 1, {13}, true},
        {"burnt key's shape taken, then tapped again", 1, 1002, 2, {14, 15}, false},
    };
    for (const TelephoneCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is shared by all rows, so parts left from the row before would break the exact
        // comparison below.
        parts.clear();
        // The hand is emptied first because the loop below sets an item only when one matches;
        // otherwise a row with held 0 could inherit the item of the row before.
        host->SetGeted_Item(nullptr);
        // All three items are handed out again for each row, since a row that uses one up takes it
        // from the bag.
        for (int id : {1001, 1002, 1003}) host->Add_Item_To_Player_Bag_Record(id);
        for (const auto& item : host->Player_Item_List)
            if (item->id == c.held) host->SetGeted_Item(item);
        auto* reference = engine::GameObject::Create("Reference")->AddComponent<GamePlayScene_ObjectSet>();
        reference->stateIndex = c.referenceState;
        // The panel is instantiated by hand rather than through open(), so that the reference
        // object, the parts and the item ids are in place before Open() runs.
        const auto source = engine::Template::Load("templates/puzzles/TelephoneOrganPanel");
        engine::GameObject* holder = host->current_chapter()->organPanels[0]->gameObject()->parent();
        engine::GameObject* object = engine::Instantiate(*source, holder);
        auto* phone = object->GetComponent<TelephoneOrganPanel>();
        phone->saveReferenceObject = reference;
        phone->organPanelChatPart = {10, 11, 12, 13, 14, 15};
        phone->cleanKey->useitem_id = 1001;
        phone->burntKey->useitem_id = 1002;
        phone->Open();
        stepFrames(1);
        EXPECT_EQ(phone->cleanKey->gameObject()->activeSelf(), c.referenceState == 0);
        EXPECT_EQ(phone->burntKey->gameObject()->activeSelf(), c.referenceState == 1);
        auto* lying = c.referenceState == 0 ? phone->cleanKey.get() : phone->burntKey.get();
        // The pointer is fixed before the tapping, so both taps of the last row go to the burnt
        // key: the first uses 1002 and starts part 14, the second starts part 15.
        for (int t = 0; t < c.taps; ++t) ASSERT_TRUE(tap(lying->gameObject()));
        EXPECT_EQ(parts, c.chatParts);
        EXPECT_EQ(host->Check_Bag_Item_Exist(c.held), c.held != 0 && c.itemKept) << "item " << c.held;
        // Only the row with 1001 on the clean key gets here. Using the item turns the clean key
        // into the burnt one, so the two objects must have swapped visibility.
        if (c.referenceState == 0 && !c.itemKept) {
            EXPECT_FALSE(phone->cleanKey->gameObject()->activeSelf());
            EXPECT_TRUE(phone->burntKey->gameObject()->activeSelf());
        }
        // The copy is destroyed and a frame run before the next row, so that its keys are not left
        // under the next panel's.
        engine::Destroy(object);
        stepFrames(1);
    }
}

// Follows one telephone through a wrong number, the clean key, the right number, an event without
// a chat part, and hanging up. The parts list grows through the whole test, so each later check
// includes the earlier entries.
TEST_F(CodePuzzlesScenarioTest, TelephoneNumbersAndMissingPartsAndKeySounds) {
    auto* phone = open<TelephoneOrganPanel>("TelephoneOrganPanel", "2580");
    ASSERT_TRUE(phone);
    // Index 0 is the part for a wrong number and index 1 the one for the right number; -1 marks an
    // event that has no part.
    phone->organPanelChatPart = {20, 21, -1, -1, -1, -1};
    phone->exitTrigger = "1119";
    // Keys are found by their keyChar and not by position, unlike on the mobile phone, so the
    // order of Number_Button does not matter here. A character that no key carries is passed over
    // without failing.
    auto dial = [&](const std::string& number) {
        for (char c : number)
            for (const auto& key : phone->Number_Button)
                if (key->keyChar == std::string(1, c) && !tap(key->NumberButton)) return false;
        return true;
    };
    // The key sounds it draws from, playing now.
    auto keySounds = [&] {
        // The clip names are searched for 0003 and 0004, which correspond to the "3" and "4" put
        // into clipArrayNum below. Change one and the other has to follow.
        int playing = 0;
        for (const auto& source : host->Sound_AudioSources)
            if (source && source->isPlaying() && source->clip &&
                (source->clip->name.find("0003") != std::string::npos ||
                 source->clip->name.find("0004") != std::string::npos))
                ++playing;
        return playing;
    };
    ASSERT_TRUE(dial("1"));
    EXPECT_EQ(keySounds(), 0) << "no key sounds set: none plays";
    // Removes the single 1 dialled above; without this, the next four digits would not start from
    // an empty display.
    ASSERT_TRUE(tap(phone->Clean_Button));
    phone->clipArrayNum = {"3", "4"};
    engine::Log::clear();
    // The fourth digit completes a wrong number, which starts part 20 and leaves the display full.
    ASSERT_TRUE(dial("1111"));
    EXPECT_GE(keySounds(), 1);
    EXPECT_EQ(parts, (std::vector<int>{20}));
    EXPECT_TRUE(phone->allFilled) << "without the reset the wrong number stays";
    ASSERT_TRUE(dial("2"));
    EXPECT_EQ(phone->displayDigit[0]->text, "1") << "keys are dead until the clean key";
    ASSERT_TRUE(tap(phone->Clean_Button));
    EXPECT_EQ(phone->displayDigit[0]->text, "-");
    // This works only because the clean key was tapped just before. Part 21 is added behind 20,
    // and the light goes to full alpha for the right number.
    ASSERT_TRUE(dial("2580"));
    EXPECT_EQ(parts, (std::vector<int>{20, 21}));
    EXPECT_FLOAT_EQ(phone->lightUp->color.a, 1.0f);

    // The burnt key's events with no part set say so and start nothing.
    phone->burntKey->gameObject()->SetActive(true);
    // Indexes 2 to 5 of the parts are all -1 in this test, so whichever key event this tap raises
    // finds no part: the alert is logged and the list stays at two entries.
    phone->burntKey->pass = true;
    ASSERT_TRUE(tap(phone->burntKey->gameObject()));
    EXPECT_TRUE(logged("ALERT: Chat part missing!"));
    EXPECT_EQ(parts.size(), 2u);

    engine::Log::clear();
    ASSERT_TRUE(tap(phone->Exit_Button));
    EXPECT_FALSE(phone->IsOpen());
    EXPECT_FALSE(phone->Exit_Button->activeSelf());
    EXPECT_TRUE(logged("TRIGGER ID IS : 1119"));
    phone->Open();
    EXPECT_TRUE(phone->Exit_Button->activeSelf()) << "shown again at the next opening";
}

// Covers a wrong entry, the right one, and an empty key. A wrong entry clears the field and
// reports nothing; a right one closes the panel and marks the hotspot as solved.
TEST_F(CodePuzzlesScenarioTest, TheCodeFieldTakesAnyTextOnItsNumberPadAndOpensOnTheKey) {
    auto* clip = open<ClipMillion_OrganPanel>("ClipMillion_OrganPanel", "7391");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->passwordfield->keyboardType(), engine::InputField::KeyboardType::NumberPad);
    ASSERT_TRUE(input.type(clip->passwordfield->gameObject()->path(), "73a1"));
    EXPECT_EQ(clip->passwordfield->text(), "73a1") << "the number pad filters nothing";
    ASSERT_TRUE(tap(clip->EnterButton));
    EXPECT_EQ(clip->passwordfield->text(), "");
    EXPECT_EQ(reports(), 0);
    ASSERT_TRUE(input.type(clip->passwordfield->gameObject()->path(), "7391"));
    ASSERT_TRUE(tap(clip->EnterButton));
    EXPECT_FALSE(clip->IsOpen());
    EXPECT_TRUE(hotspot->organ_processed);

    // An empty key takes an empty field.
    auto* empty = open<ClipMillion_OrganPanel>("ClipMillion_OrganPanel", "");
    // Nothing is typed: the empty field is compared with the empty key, matches, and closes the
    // panel.
    ASSERT_TRUE(tap(empty->EnterButton));
    EXPECT_FALSE(empty->IsOpen());
}

// Each wheel steps through the pictures and the whole code is compared after a turn, so success
// can fire more than once. A lock whose checker is already in state 1 skips this and shows its
// answer instead.
TEST_F(CodePuzzlesScenarioTest, WheelsWrapAndRefireSuccessAndAnOpenedLockShowsTheRightPictures) {
    std::vector<std::shared_ptr<engine::Sprite>> pictures;
    // The sprites have no content of their own; the checks below compare pointers, so being three
    // separate objects is enough.
    for (int i = 0; i < 3; ++i) pictures.push_back(engine::Sprite::Create(nullptr));
    auto* lock = open<AllPassCodeOrganPanel>("AllPassCodeOrganPanel", "");
    ASSERT_TRUE(lock);
    lock->codeImages = pictures;
    lock->correctPasscode = {1, 0, 2};
    lock->inputPasscode = {0, 0, 0};
    lock->triggerSuccess = "1119";
    auto turn = [&](int wheel) { return tap(lock->codeButtons.at(static_cast<std::size_t>(wheel))); };
    engine::Log::clear();
    // From {0,0,0} the three turns give {1,0,0}, {1,0,1} and {1,0,2}. Only the last equals the
    // right code, hence a single trigger.
    ASSERT_TRUE(turn(0));
    ASSERT_TRUE(turn(2));
    ASSERT_TRUE(turn(2));
    EXPECT_EQ(logCount("TRIGGER ID IS : 1119"), 1);
    EXPECT_EQ(lock->codeButtons[2]->sprite, pictures[2]);
    // A full turn of a right wheel passes the wrong pictures and fires success again.
    for (int t = 0; t < 3; ++t) ASSERT_TRUE(turn(1));
    // Wheel 1 went 0, 1, 2, 0. The first two positions break the code and the third restores it,
    // which makes the second trigger.
    EXPECT_EQ(lock->inputPasscode[1], 0) << "wrapped";
    EXPECT_EQ(logCount("TRIGGER ID IS : 1119"), 2);

    // Lists of different lengths never open the lock.
    lock->inputPasscode = {1, 0};
    // Two entries against three in the right code: the check returns false and logs the error
    // instead of comparing what is there.
    EXPECT_FALSE(lock->CheckCodeCorrect());
    EXPECT_TRUE(logged("ERROR : Wrong settings for input code"));

    // Opened before (its checker in state 1): the right pictures, and the wheels do not turn.
    const auto source = engine::Template::Load("templates/puzzles/AllPassCodeOrganPanel");
    engine::GameObject* object = engine::Instantiate(*source, lock->gameObject()->parent());
    auto* opened = object->GetComponent<AllPassCodeOrganPanel>();
    auto* checker = engine::GameObject::Create("Checker")->AddComponent<GamePlayScene_ObjectSet>();
    checker->stateIndex = 1;
    opened->finishChecker = checker;
    opened->codeImages = pictures;
    opened->correctPasscode = {1, 0, 2};
    // The first lock is closed before the second opens under the same parent, leaving the second
    // one alone to receive the tap below.
    lock->Close();
    opened->Open();
    stepFrames(1);
    // The pictures follow correctPasscode and not the entered code: wheel 0 shows picture 1 and
    // wheel 2 shows picture 2.
    EXPECT_EQ(opened->codeButtons[0]->sprite, pictures[1]);
    EXPECT_EQ(opened->codeButtons[2]->sprite, pictures[2]);
    ASSERT_TRUE(tap(opened->codeButtons[0]));
    EXPECT_EQ(opened->inputPasscode[0], 0);
}

// Three picks, one from each group and all with the same match id, make a set. The test goes
// through a repeated group, a mismatched set, and then the three right sets.
TEST_F(CodePuzzlesScenarioTest, MatchingDropsAWrongSetAndFiresSuccessAfterThreeSets) {
    auto* matching = open<MatchingPanel>("MatchingPanel", "");
    ASSERT_TRUE(matching);
    matching->triggerSuccess = "1119";
    auto pick = [&](int i) { return tap(matching->mpo.at(static_cast<std::size_t>(i))->gameObject()); };
    // Each message has to be dismissed by a tap on its blocker before picking goes on.
    auto away = [&] { return tap(matching->messageBlocker.get()); };
    // Objects 3g+k: group g, match id k.
    ASSERT_TRUE(pick(0));
    ASSERT_TRUE(pick(1));  // the same group again
    EXPECT_EQ(matching->message->text, "Those do not belong together.");
    ASSERT_TRUE(away());
    EXPECT_EQ(matching->selectCount, 1) << "the earlier pick is kept";
    // The kept pick 0 has id 0, while 4 and 7 are groups 1 and 2 with id 1. The groups are all
    // different but the ids are not, so the whole set is dropped, the first pick included.
    ASSERT_TRUE(pick(4));
    ASSERT_TRUE(pick(7));
    EXPECT_EQ(matching->message->text, "Wrong choice.");
    ASSERT_TRUE(away());
    EXPECT_EQ(matching->selectCount, 0);
    EXPECT_FALSE(matching->mpo[0]->markSelected->activeSelf());

    engine::Log::clear();
    for (int k = 0; k < 3; ++k) {
        // The sets are 0, 3, 6, then 1, 4, 7, then 2, 5, 8.
        for (int g = 0; g < 3; ++g) ASSERT_TRUE(pick(3 * g + k));
        EXPECT_EQ(matching->message->text, "A correct pair!");
        ASSERT_TRUE(away());
        // The last set is left out because completing it brings every object back, as the end of
        // the test checks.
        if (k < 2) {
            EXPECT_FALSE(matching->mpo[static_cast<std::size_t>(k)]->gameObject()->activeSelf())
                << "found sets go";
        }
    }
    EXPECT_EQ(matching->finishedPair, 3);
    EXPECT_TRUE(logged("TRIGGER ID IS : 1119"));
    for (const auto& object : matching->mpo)
        EXPECT_TRUE(object->gameObject()->activeSelf()) << "the found sets show";
}

// Two pressed buttons are compared with the sum whose turn it is, first 5 and then 3. A wrong pair
// releases its buttons, and a third button while a right pair is still down sends the sequence
// back to the start.
TEST_F(CodePuzzlesScenarioTest, PairsPassInOrderAndAThirdButtonLosesThePassedPairs) {
    auto* pairs = open<PairingButtons_OrganPanel>("PairingButtons_OrganPanel", "");
    ASSERT_TRUE(pairs);  // buttons worth 1, 2, 3, 4; sums 5 then 3
    pairs->passingTriggerID = {"1181", "1182"};
    pairs->failTrigger = "1183";
    pairs->invalidTrigger = "1184";
    auto press = [&](int i) { return tap(pairs->colorBtns.at(static_cast<std::size_t>(i))->gameObject()); };
    engine::Log::clear();
    ASSERT_TRUE(press(0));
    ASSERT_TRUE(press(1));  // 1 + 2 is not 5
    EXPECT_TRUE(logged("TRIGGER ID IS : 1183"));
    EXPECT_FALSE(pairs->colorBtns[0]->isPressed);
    ASSERT_TRUE(press(0));
    ASSERT_TRUE(press(3));  // 1 + 4
    EXPECT_EQ(pairs->passingSequence, 1);
    EXPECT_TRUE(logged("TRIGGER ID IS : 1181"));
    ASSERT_TRUE(press(2));  // a third button while the pair is down
    EXPECT_TRUE(logged("TRIGGER ID IS : 1184"));
    // Both sums have to be made again from here, so the next pair must total 5 and not 3.
    EXPECT_EQ(pairs->passingSequence, 0) << "the passed pair is lost";

    // Release and re-pair: the new two make the next sum.
    ASSERT_TRUE(press(0));
    ASSERT_TRUE(press(3));
    // Pressing a button that is down releases it. Button 0 stays pressed, so the next press pairs
    // with it and makes the second sum.
    ASSERT_TRUE(press(3));  // released
    EXPECT_EQ(pairs->pushedNum, 1);
    ASSERT_TRUE(press(1));  // 1 + 2 = 3
    EXPECT_EQ(pairs->passingSequence, 2);
    EXPECT_TRUE(hotspot->organ_processed);
    // Solving removes the click listeners, so later presses cannot disturb the finished sequence.
    EXPECT_EQ(pairs->colorBtns[2]->gameObject()->GetComponent<engine::Button>()->onClick.listenerCount(), 0u);
}

TEST_F(CodePuzzlesScenarioTest, ATemplatePairPanelWithTooFewPairTriggersIsLoggedAndSkipsThem) {
    const auto source = engine::Template::Load("templates/puzzles/PairingButtons_OrganPanel");
    engine::GameObject* object =
        engine::Instantiate(*source, host->current_chapter()->organPanels[0]->gameObject()->parent());
    auto* pairs = object->GetComponent<PairingButtons_OrganPanel>();
    // One trigger for two sums, set before Open() so that the opening finds the mismatch.
    pairs->passingTriggerID = {"-1"};
    pairs->CurrentOrgan(hotspot);
    pairs->Open();
    stepFrames(1);
    EXPECT_TRUE(logged("passingTriggerID holds 1 triggers for the 2 sums of passingValue"));
    // Buttons 0 and 3 make 1 + 4 = 5, the same two presses release them, and 0 and 1 make 1 + 2 =
    // 3. The second sum is pair 1, which has no entry in the trigger list.
    for (int i : {0, 3, 0, 3, 0, 1})
        ASSERT_TRUE(tap(pairs->colorBtns.at(static_cast<std::size_t>(i))->gameObject()));
    EXPECT_TRUE(logged("has no trigger for pair 1; skipped"));
    // The absent trigger is only skipped; the puzzle still counts as solved.
    EXPECT_TRUE(hotspot->organ_processed);
}

// Lamps flipped by a press, on one line and on several: the fixed 4 by 5 grid and a 3 by 3 grid.
TEST_F(CodePuzzlesScenarioTest, LampPressesFlipTheirNeighboursAndALightableGridIsSolved) {
    auto* grid = open<PushButtonOrganPanel>("PushButtonOrganPanel", "1#1#1");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->getkey(), PushButtonOrganPanel::kLayout) << "the fixed layout replaces any key";
    ASSERT_EQ(grid->PBOObject_List.size(), 20u);
    using Flips = std::vector<std::size_t>;
    // Lamps are numbered row by row, five to a row, so lamp 7 is row 1, column 2. A press flips
    // the lamp and all its neighbours, diagonals included: 4 in a corner, 6 on an edge, 9 inside.
    // The comparison is ordered, with the pressed lamp first.
    EXPECT_EQ(grid->FlippedBy(0), (Flips{0, 1, 5, 6}));                    // corner
    EXPECT_EQ(grid->FlippedBy(2), (Flips{2, 1, 3, 7, 6, 8}));              // top edge
    EXPECT_EQ(grid->FlippedBy(7), (Flips{7, 6, 8, 2, 1, 3, 12, 11, 13}));  // inner
    EXPECT_EQ(grid->FlippedBy(19), (Flips{19, 18, 14, 13}));               // corner
    // A tap lands on the lamp aimed at: the grid places the copies.
    ASSERT_TRUE(tap(grid->PBOObject_List[7]->gameObject()));
    for (std::size_t i : {7u, 6u, 8u, 2u, 1u, 3u, 12u, 11u, 13u})
        EXPECT_NE(grid->PBOObject_List[i]->getEnable(), grid->PBOObject_List[i]->startenable) << i;
    // Lamp 0 is two columns away from lamp 7, so it keeps its state.
    EXPECT_TRUE(grid->PBOObject_List[0]->getEnable()) << "not a neighbour";
    // The flip works both ways: lamp 6 goes off and lamp 7 comes on, each with the background
    // colour of its new state.
    EXPECT_EQ(grid->PBOObject_List[6]->Object_Button_BackGround->color,
              grid->PBOObject_List[6]->NotEnable_Color);
    EXPECT_EQ(grid->PBOObject_List[7]->Object_Button_BackGround->color,
              grid->PBOObject_List[7]->Enable_Color);

    auto* line = open<PushButtonOrganPanel>("PushButtonOrganPanel", "");
    line->PBOObject_List.clear();
    // The layout reads rows, columns, then the lamps, with ';' between lamps and '%' between rows.
    // On a single line only left and right neighbours exist, so an end lamp flips 2 and a middle
    // one 3.
    line->CreateOrgan("1#4#0;0;0;0");
    EXPECT_EQ(line->FlippedBy(0), (Flips{0, 1}));
    EXPECT_EQ(line->FlippedBy(2), (Flips{2, 1, 3}));

    // A 3 by 3 grid with its centre on can be lit; the solver finds the presses.
    auto* small = open<PushButtonOrganPanel>("PushButtonOrganPanel", "");
    // Here the old lamps are destroyed and not just dropped from the list, because the solver will
    // tap the new ones on screen.
    for (const auto& lamp : small->PBOObject_List) engine::Destroy(lamp->gameObject());
    small->PBOObject_List.clear();
    small->CreateOrgan("3#3#0;0;0%0;1;0%0;0;0");
    stepFrames(1);
    const PuzzleSolvers::Solver* solver = PuzzleSolvers::For(*small);
    ASSERT_NE(solver, nullptr);
    engine::Log::clear();
    // One answer is to press every lamp except the centre: a corner is then flipped 3 times and an
    // edge lamp 5 times, so both end on, while the centre is flipped 8 times and stays on.
    EXPECT_TRUE((*solver)(*small, input.finger()));
    EXPECT_TRUE(small->checkOrgan());
    EXPECT_TRUE(logged("Success"));
    // Lamp 7 was pressed earlier on this grid, which does not matter: a second press undoes the
    // first, so a grid that cannot be lit stays that way after any press.
    EXPECT_FALSE((*PuzzleSolvers::For(*grid))(*grid, input.finger())) << "the fixed layout cannot be lit";
}

// Each family's solver, as the autoplay driver calls it, on a fresh copy of its template.
TEST_F(CodePuzzlesScenarioTest, EachSolverReadsTheAnswerOffItsPanelAndEntersIt) {
    // A panel type without a solver counts as a failure here, not as something to skip.
    auto solve = [&](OrganPanel& panel) {
        const PuzzleSolvers::Solver* solver = PuzzleSolvers::For(panel);
        return solver && (*solver)(panel, input.finger());
    };
    auto* phone = open<PhonePasswordKeyOragnPanel>("PhonePasswordKeyOragnPanel", "3107");
    ASSERT_TRUE(tap(phone->Number_Button[5]->NumberButton));  // a digit already typed is cleared first
    EXPECT_TRUE(solve(*phone));
    EXPECT_TRUE(phone->isFinished);
    EXPECT_FALSE(phone->IsOpen()) << "the unlocked phone is put away in the same action";

    auto* telephone = open<TelephoneOrganPanel>("TelephoneOrganPanel", "8642");
    EXPECT_TRUE(solve(*telephone));
    ASSERT_TRUE(telephone->lightUp);
    EXPECT_FLOAT_EQ(telephone->lightUp->color.a, 1) << "dialled right";
    EXPECT_FALSE(telephone->IsOpen()) << "then hung up at once";

    auto* clip = open<ClipMillion_OrganPanel>("ClipMillion_OrganPanel", "5150");
    EXPECT_TRUE(solve(*clip));
    EXPECT_FALSE(clip->IsOpen());
    EXPECT_TRUE(hotspot->organ_processed);
    // The hotspot is shared by the panels of this test, so the flag is cleared to make the later
    // check on the pairs panel mean something.
    hotspot->organ_processed = false;

    auto* lock = open<AllPassCodeOrganPanel>("AllPassCodeOrganPanel", "");
    lock->codeImages = {engine::Sprite::Create(nullptr), engine::Sprite::Create(nullptr),
                        engine::Sprite::Create(nullptr)};
    lock->correctPasscode = {2, 0, 1};
    EXPECT_TRUE(solve(*lock));
    EXPECT_EQ(lock->inputPasscode, (std::vector<int>{2, 0, 1}));
    // This solver enters the code but leaves the panel open, so the test closes it; the matching
    // panel below needs the same.
    lock->Close();

    auto* matching = open<MatchingPanel>("MatchingPanel", "");
    EXPECT_TRUE(solve(*matching));
    EXPECT_EQ(matching->finishedPair, 3);
    matching->Close();

    auto* pairs = open<PairingButtons_OrganPanel>("PairingButtons_OrganPanel", "");
    EXPECT_TRUE(solve(*pairs));
    EXPECT_TRUE(hotspot->organ_processed);
    EXPECT_FALSE(pairs->IsOpen()) << "and out of the solved panel";

    auto* computer = open<ComputerPasswordOrgan_Panel>("ComputerPasswordOrgan_Panel", "9021");
    const auto source = engine::Template::Load("templates/puzzles/EmailOrganPanel");
    auto* mail =
        engine::Instantiate(*source, computer->gameObject()->parent())->GetComponent<EmailOrganPanel>();
    // The mail panel has to be linked before solving, because the solver carries on from the
    // password into the mail and finishes there.
    computer->EmailPanel = mail;
    EXPECT_TRUE(solve(*computer));
    EXPECT_TRUE(mail->processed);
    EXPECT_FALSE(mail->IsOpen()) << "and out of the mail program";
}

// A wrong password clears the field and keeps the computer open; the right one closes it and opens
// the mail panel in its place. The mail part then shows that sending a mail other than the one
// numbered in processedEmailNum does not finish the puzzle.
TEST_F(CodePuzzlesScenarioTest, TheFirstComputerSwitchesToItsMailOnThePassword) {
    auto* computer = open<ComputerPasswordOrgan_Panel>("ComputerPasswordOrgan_Panel", "9021");
    ASSERT_TRUE(computer);
    const auto source = engine::Template::Load("templates/puzzles/EmailOrganPanel");
    auto* mail =
        engine::Instantiate(*source, computer->gameObject()->parent())->GetComponent<EmailOrganPanel>();
    mail->processedEmailNum = 0;  // the mail without a send button: sending the other leaves the exit hidden
    mail->triggerAfterProcessed = "1119";
    computer->EmailPanel = mail;
    ASSERT_TRUE(input.type(computer->password_InputField->gameObject()->path(), "9012"));
    ASSERT_TRUE(tap(computer->PasswordEnter_Button));
    EXPECT_EQ(computer->password_InputField->text(), "");
    EXPECT_TRUE(computer->IsOpen());
    ASSERT_TRUE(input.type(computer->password_InputField->gameObject()->path(), "9021"));
    ASSERT_TRUE(tap(computer->PasswordEnter_Button));
    EXPECT_FALSE(computer->IsOpen());
    ASSERT_TRUE(mail->IsOpen());

    ASSERT_TRUE(tap(mail->Emails[1]));
    ASSERT_TRUE(tap(mail->ShowEmails[1]->SendCloseButton));
    // The sent mail is dimmed in the list even though it is not the one that counts, so the
    // dimming does not mean progress.
    EXPECT_FLOAT_EQ(mail->Emails[1]->gameObject()->GetComponentInChildren<engine::Text>()->color.a, 0.2f);
    EXPECT_FALSE(mail->processed);
    EXPECT_FALSE(mail->ExitButton->gameObject()->activeSelf()) << "another mail sent: still no way out";
}

}  // namespace
