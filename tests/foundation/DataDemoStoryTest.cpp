/*
 * Reads the repository's own story data through the game's loaders and checks that the parts fit
 * together: the languages with each other, chat lines with triggers, pictures and voices, items
 * with their combinations, and sound numbers with clips. The fixture points the resource root at
 * the source tree and empties the log, then each test picks a language through shared settings
 * before it asks for a table. Loaders pick up those settings when called, so the language has to
 * be set first. The loaders report trouble in the log and may still return a table, which is why
 * the log is checked as well as the contents. Several expectations are exact counts or ids, so a
 * change to the story data can require a change here.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/TextFields.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/resources/Resources.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Customer_XML_Process.h"
#include "foundation/data_AssetNumbers.h"
#include "panels/puzzles/DualButtonPanel.h"
#include "panels/puzzles/QTEPanel.h"
#include "story/StoryTriggerType.h"
#include "story/TriggerString.h"
#include "tests/foundation/DataFolder.h"

namespace {

// The first language is the reference when the three are compared by index, and the arrays in that
// test are sized for exactly three entries.
constexpr Language kLanguages[] = {Language::zh_tw, Language::zh_cn, Language::en};
constexpr int kChapters[] = {0, 1, 2};

// The shipped demo story, read from the repository's resources.
class DemoStory : public DataFolderTest {
protected:
    // The base class resets the shared state first, then the resource root moves to the
    // repository. Unloading after the move keeps assets cached under another root from being
    // served. The log is cleared last, so that only messages from the test's own reads count as
    // problems.
    void SetUp() override {
        DataFolderTest::SetUp();
        engine::Application::setResourceRoot(std::filesystem::path(GAME_SOURCE_DIR) / "resources");
        engine::Resources::UnloadAll();
        Common_Valuable::EnsureStaticInit();
        engine::Log::clear();
    }

    // Returns the message texts rather than a count, so a failed comparison with an empty list
    // prints what went wrong.
    static std::vector<std::string> LoggedProblems() {
        std::vector<std::string> problems;
        for (const auto& line : engine::Log::lines())
            if (line.level == engine::LogLevel::Warning || line.level == engine::LogLevel::Error)
                problems.push_back(line.text);
        return problems;
    }

    // The ids of a trigger list that name records (sound, music and voice ids excluded).
    static std::vector<int> RecordIds(std::string_view list) {
        std::vector<int> ids;
        std::string id;
        // The added "#" ends the last id, which would otherwise stay in the buffer. For
        // "120;10005#7" the ";" stores 120, the "#" discards 10005 as too large, and the added "#"
        // stores 7.
        for (char c : std::string(list) + "#") {
            if (c == '#' || c == ';') {
                // Empty pieces and "-1" stand for no trigger. Text that does not start with a
                // number makes std::stoi throw, which fails the test rather than hiding the bad
                // id.
                if (!id.empty() && id != "-1" && std::stoi(id) < 10000) ids.push_back(std::stoi(id));
                id.clear();
            } else {
                id += c;
            }
        }
        return ids;
    }
};

TEST_F(DemoStory, EveryFileLoadsInEveryLanguageWithoutAWarning) {
    for (Language lan : kLanguages) {
        Common_Valuable::choose_Lan = lan;
        // Two settings choose the language: items follow choose_Lan, while character names follow
        // the language in the player's options. Setting just one would leave some tables in the
        // previous language.
        Common_Valuable::ply_op_set().ply_set_Language = lan;
        // Passing null drops the kept character table. Without it, the second and third rounds
        // would look at the first language's names again.
        Common_Resources::CharactersNameAsset(nullptr);
        for (int chapter : kChapters) {
            EXPECT_TRUE(Common_Resources::Get_ChatData(chapter).contains(chapter));
        }
        EXPECT_FALSE(Common_Resources::CharactersNameAsset()->empty());
        EXPECT_NE(Common_Resources::Get_Item(1001), nullptr);
        EXPECT_FALSE(Customer_XML_Process::Parse_Xml_To_CommonWordsDictionary().at(lan).empty());
        EXPECT_FALSE(Customer_XML_Process::Parse_Xml_To_TipsDictionary().at(lan).at(Story::StoryOne).empty());
    }
    // Trigger tables are asked for by chapter alone and their files lie outside the language
    // folders, so one pass is enough.
    for (int chapter : kChapters)
        EXPECT_FALSE(
            Common_Resources::GetSceneHandleContent(chapter).at(Story::StoryOne).at(chapter).empty());
    EXPECT_FALSE(Common_Resources::GetGeneralSceneHandleContent().empty());
    EXPECT_FALSE(Customer_XML_Process::GetClueFixTable().empty());
    EXPECT_FALSE(Customer_XML_Process::GetBranchData().empty());
    // A loader can skip a bad record and still return a table that is not empty. The log has to be
    // empty too, and it covers all the reads above.
    EXPECT_EQ(LoggedProblems(), std::vector<std::string>{});
}

TEST_F(DemoStory, TheThreeLanguagesHaveTheSameKeysTipsItemsAndCharacters) {
    // Index i in each array belongs to kLanguages[i]. Sets are used because only the presence of a
    // key or id matters, not its text.
    std::set<std::string> keys[3];
    std::set<int> tips[3], items[3], characters[3];
    for (int i = 0; i < 3; ++i) {
        Common_Valuable::choose_Lan = kLanguages[i];
        Common_Valuable::ply_op_set().ply_set_Language = kLanguages[i];
        Common_Resources::CharactersNameAsset(nullptr);
        for (const auto& [key, text] :
             Customer_XML_Process::Parse_Xml_To_CommonWordsDictionary().at(kLanguages[i])) {
            // A text with the placeholder adds a second entry: a key "A" gives "A" and "A with
            // XXXX". If one translation lacks the placeholder, its set lacks the second entry and
            // the comparison fails.
            keys[i].insert(key);
            // Numbers enter a text through "XXXX": a language without it would drop the number.
            if (text.find("XXXX") != std::string::npos) keys[i].insert(key + " with XXXX");
        }
        for (const auto& [id, text] :
             Customer_XML_Process::Parse_Xml_To_TipsDictionary().at(kLanguages[i]).at(Story::StoryOne))
            tips[i].insert(id);
        for (const auto& [id, item] :
             Customer_XML_Process::Parse_Xml_To_ItemDictionary().at(kLanguages[i]).at(Story::StoryOne))
            items[i].insert(id);
        for (const auto& [id, character] : *Common_Resources::CharactersNameAsset()) characters[i].insert(id);
    }
    // Comparing the second and third language with the first is enough to show that all three
    // agree.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(keys[i], keys[0]);
        EXPECT_EQ(tips[i], tips[0]);
        EXPECT_EQ(items[i], items[0]);
        EXPECT_EQ(characters[i], characters[0]);
    }
    // Equal sets do not show that a key exists, since one missing from all three languages would
    // pass. These keys are therefore looked up by name.
    for (const char* key :
         {"MessageBox_OK_Text", "exitgame", "ReturnToTitleScene", "ChatChoose_PaidDiamondMessage", "Chapter0",
          "Title_S1C1", "Description_S1C1", "normal_endingmessage_cannotEscape", "Notify_Ch1_Return"})
        EXPECT_TRUE(keys[0].contains(key)) << key;
    EXPECT_FALSE(characters[0].contains(1));
}

TEST_F(DemoStory, ChatScriptsAreNumberedFromOneAndPointAtRecordsThatExist) {
    Common_Valuable::choose_Lan = Language::zh_tw;
    Common_Valuable::ply_cur_GPState().current_story_no = 1;  // set when a chapter starts
    // This table follows the language in the player's options, not choose_Lan. Only ids are looked
    // up in it, and the test above holds those equal across the languages.
    const auto characters = Common_Resources::CharactersNameAsset();
    int timedQuestions = 0, paidAnswers = 0;
    for (int chapter : kChapters) {
        const auto& triggers =
            Common_Resources::GetSceneHandleContent(chapter).at(Story::StoryOne).at(chapter);
        // Each fired id must be in the chapter's own trigger table. The part number is passed only
        // for the failure message.
        auto expectTriggers = [&](std::string_view list, int part) {
            for (int id : RecordIds(list)) {
                EXPECT_TRUE(triggers.contains(id))
                    << "chapter " << chapter << " part " << part << " fires " << id;
            }
        };
        const auto& parts = Common_Resources::Get_ChatData(chapter).at(chapter);
        for (const auto& [part, lines] : parts) {
            // Stops the test here, because the next lines dereference the first and last entry,
            // which an empty map does not have.
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.begin()->first, 1) << "part " << part;
            EXPECT_EQ(lines.rbegin()->first, static_cast<int>(lines.size())) << "part " << part;
            // A part is a question when its first line has the question type; the cast gives null
            // for an ordinary line. The question is checked from that first line alone.
            if (const auto* q = dynamic_cast<const ChatQuestionData*>(lines.at(1).get())) {
                EXPECT_TRUE(q->Question && q->choose_text[0] && q->choose_text[1]) << "part " << part;
                if (q->timer_times > 0) ++timedQuestions;
                for (int n = 0; n < ChatQuestionData::kAnswers; ++n) {
                    if (q->diamond_amount[n] > 0) ++paidAnswers;
                    if (q->after_choose_trigger[n]) expectTriggers(*q->after_choose_trigger[n], part);
                    // An answer that holds several parts separated by ";" is not followed, since
                    // std::stoi would read only the first number: "3;4" would be taken as 3.
                    if (q->after_choose_chat[n] && q->after_choose_chat[n]->find(';') == std::string::npos) {
                        EXPECT_TRUE(parts.contains(std::stoi(*q->after_choose_chat[n])));
                    }
                }
                expectTriggers(q->times_up_handle_id, part);
                // -1 means that no part follows when the time runs out.
                if (q->times_up_after_part != -1) {
                    EXPECT_TRUE(parts.contains(q->times_up_after_part));
                }
                // Questions end here; the checks below are for parts made of ordinary lines.
                continue;
            }
            for (const auto& [number, line] : lines) {
                EXPECT_TRUE(characters->contains(line->activeCharID))
                    << "part " << part << " line " << number;
                expectTriggers(line->BeforeTriggerID, part);
                expectTriggers(line->AfterTriggerID, part);
                // For this and the numbers below, zero or less means that the line asks for
                // nothing, so only positive ones must resolve to a resource.
                if (line->background_id > 0) {
                    EXPECT_NE(Common_Resources::Get_BackGround_Sprite(1, line->background_id), nullptr);
                }
                if (line->bgmBefore > 0) {
                    EXPECT_NE(Common_Resources::Get_Music(Music_Name{line->bgmBefore}), nullptr);
                }
                if (line->voiceBefore > 0) {
                    EXPECT_NE(Common_Resources::Get_Voice(Vocal_Type{line->voiceBefore}), nullptr);
                }
                for (int id : {line->focus_item_id, line->getitem_id})
                    if (id > 0) {
                        EXPECT_NE(Common_Resources::Get_FocusType_Sprite(1, id), nullptr) << id;
                    }
                for (int portrait : {line->charMiddleID, line->charRightID, line->charLeftID})
                    if (portrait > 0) {
                        // Only the normal expression is looked up, so a missing picture for
                        // another emotion would not be noticed here.
                        EXPECT_NE(Common_Resources::Get_CharacterSprite(Character{portrait},
                                                                        Character_Emotion::Normal),
                                  nullptr);
                    }
            }
            // Only the last line's link to the next part is followed. It may be empty, and a ";"
            // list is skipped as it is for answers.
            const ChatData& last = *lines.rbegin()->second;
            if (!last.next_part_id.empty() && last.next_part_id.find(';') == std::string::npos) {
                EXPECT_TRUE(parts.contains(std::stoi(last.next_part_id)));
            }
        }
    }
    // The totals run over the three chapters. They show that the demo contains both kinds of
    // question, so the branches above really ran; adding another timed question or paid answer
    // means raising the number.
    EXPECT_EQ(timedQuestions, 1);
    EXPECT_EQ(paidAnswers, 1);
}

TEST_F(DemoStory, BranchesItemsAndCluesFitTogether) {
    const auto branches = Customer_XML_Process::GetBranchData();
    // The checks below index up to entry 3, so a different count must stop the test.
    ASSERT_EQ(branches.size(), 4u);
    EXPECT_EQ(branches[3].branchID, 21);
    EXPECT_TRUE(branches[3].isChapterLastBranch);
    EXPECT_EQ(branches[0].branchID, 0);
    EXPECT_FALSE(branches[1].isChapterLastBranch);
    const BranchData& last = branches[2];
    EXPECT_EQ(last.branchID, 12);
    EXPECT_TRUE(last.isChapterLastBranch);
    EXPECT_EQ(last.startSceneNo, std::vector<int>{2});
    Common_Valuable::choose_Lan = Language::en;
    // The branch's starting part has to exist in the chat data of chapter 1, or starting there
    // would find no lines.
    EXPECT_TRUE(Common_Resources::Get_ChatData(1).at(1).contains(last.startChatPartNo[0]));
    // "-1" is the entry for a branch without object states, so this branch must carry real ones.
    EXPECT_NE(last.sceneObjectStates, "-1");

    for (const auto& [clue, branch] : Customer_XML_Process::GetClueFixTable()) {
        EXPECT_GE(clue, 101);
        EXPECT_TRUE(branch == 11 || branch == 12);
    }

    // A combination is stored as three lists matched by position: partner, output and trigger. The
    // two items name each other, so the pair can be combined from either side, and the first
    // output and trigger must exist.
    const auto& triggers = Common_Resources::GetSceneHandleContent(1).at(Story::StoryOne).at(1);
    const Item* left = Common_Resources::Get_Item(1001);
    const Item* right = Common_Resources::Get_Item(1002);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->compositeItem_id, std::vector<std::string>{"1002"});
    EXPECT_EQ(right->compositeItem_id, std::vector<std::string>{"1001"});
    EXPECT_NE(Common_Resources::Get_Item(std::stoi(left->outputItem_id[0])), nullptr);
    for (int id : RecordIds(left->postTrigger_id[0])) {
        EXPECT_TRUE(triggers.contains(id)) << id;
    }
    // Being an item is enough to need a focus picture, whether or not a chat line shows it.
    for (const auto& [id, item] :
         Customer_XML_Process::Parse_Xml_To_ItemDictionary().at(Language::en).at(Story::StoryOne))
        EXPECT_NE(Common_Resources::Get_FocusType_Sprite(1, id), nullptr) << id;
}

// Every sound number the shipped data plays, with where it came from: the sound kinds' records, the
// sound ids of trigger lists, the chat lines' sounds, the templates' sound fields, and the fixed
// sounds of the panels the templates place.
TEST_F(DemoStory, EverySoundTheDataPlaysHasAClip) {
    // Maps a sound number to the place it was first found. emplace leaves an existing entry alone,
    // so a sound used in many places is looked up once and reported with its first source.
    std::map<int, std::string> sounds;
    const auto add = [&sounds](int number, const std::string& from) {
        if (number > 0) sounds.emplace(number, from);
    };
    // Splits a list into groups and then items. Pieces that are not ids are passed over, and so
    // are ids outside the sound range; the rest are turned from trigger ids into clip numbers
    // before they are stored.
    const auto addList = [&add](std::string_view list, const std::string& from) {
        for (std::string_view group : TriggerString::Groups(list))
            for (std::string_view item : TriggerString::Items(group))
                if (const auto id = TriggerString::ParseId(item);
                    id && TriggerIdRanges::Of(*id) == TriggerIdRange::Sound)
                    add(TriggerIdRanges::MediaNumber(*id), from + " list " + std::string(list));
    };
    const auto addRecords = [&add](const SceneHandlerTable& records, const std::string& from) {
        for (const auto& [id, record] : records) {
            const auto kind = static_cast<StoryTriggerType>(record.GetDatatype());
            // Only the two sound kinds hold a sound number in their content. Other kinds use that
            // text for something else, and reading it as a sound would add false entries.
            if (kind != StoryTriggerType::PlaySound && kind != StoryTriggerType::PlaySound_Loop) continue;
            const std::string& content = record.GetDataContent();
            if (!content.empty()) add(std::stoi(content), from + " record " + std::to_string(id));
        }
    };
    addRecords(Common_Resources::GetGeneralSceneHandleContent(), "general triggers");
    // Chat lines are gathered in each language, so a sound that only one translation plays is
    // found too. Repeats cost nothing, as the map keeps one entry per number.
    for (Language lan : kLanguages) {
        Common_Valuable::choose_Lan = lan;
        for (int chapter : kChapters) {
            const std::string from = "chapter " + std::to_string(chapter);
            addRecords(Common_Resources::GetSceneHandleContent(chapter).at(Story::StoryOne).at(chapter),
                       from);
            for (const auto& [part, lines] : Common_Resources::Get_ChatData(chapter).at(chapter))
                for (const auto& [number, line] : lines) {
                    const std::string at =
                        from + " part " + std::to_string(part) + " line " + std::to_string(number);
                    addList(line->BeforeTriggerID, at);
                    addList(line->AfterTriggerID, at);
                    // These fields hold plain clip numbers separated by "#", not trigger ids, so
                    // they skip the range check used for trigger lists.
                    for (const std::string* list : {&line->soundEffectBefore, &line->soundEffectAfter})
                        for (std::string_view item : textfields::Split(*list, '#'))
                            if (const auto sound = textfields::ReadInt(item))
                                add(*sound, at + " sounds " + *list);
                }
        }
    }
    // The panels' own sounds, for each panel type a template places.
    const std::map<std::string, std::vector<int>> fixed = {
        {"DualButtonPanel", {DualButtonPanel::kRewindSounds.begin(), DualButtonPanel::kRewindSounds.end()}},
        {"QTEPanel", {QTEPanel::kHitSound, QTEPanel::kMissSound}},
    };
    const std::filesystem::path root = std::filesystem::path(GAME_SOURCE_DIR) / "resources";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        const std::string from = std::filesystem::relative(entry.path(), root).string();
        std::ifstream in(entry.path());
        // With exceptions off, a file that does not parse gives a discarded value. It is neither
        // object nor array, so the walk below adds nothing for it.
        const auto tree = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
        // A std::function is used because the lambda has to call itself by name to reach nested
        // panels.
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
            if (node.is_object()) {
                const auto typed = node.find("type");
                const std::string type =
                    typed != node.end() && typed->is_string() ? typed->get<std::string>() : "";
                // A panel's built-in sounds are not written in its template, so its type alone
                // brings them in.
                if (const auto found = fixed.find(type); found != fixed.end())
                    for (int sound : found->second) add(sound, from + " " + type);
                for (const auto& [field, value] : node.items()) {
                    std::string lower = field;
                    // The cast to unsigned char is needed because std::tolower is undefined for
                    // negative values, which a plain char can hold for non-ASCII bytes.
                    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    // Matches the word anywhere in the field name, whatever its case, so
                    // "hitSound" and "soundIds" both count. The value may be one integer or an
                    // array of them.
                    if (lower.find("sound") != std::string::npos) {
                        if (value.is_number_integer()) add(value.get<int>(), from + " " + type + "." + field);
                        if (value.is_array())
                            for (const auto& each : value)
                                if (each.is_number_integer())
                                    add(each.get<int>(), from + " " + type + "." + field);
                    }
                    walk(value);
                }
            } else if (node.is_array()) {
                for (const auto& each : node) walk(each);
            }
        };
        walk(tree);
    }
    // Without this check, a walk that found no templates would leave the loop below with less to
    // test and still pass.
    EXPECT_TRUE(sounds.contains(DualButtonPanel::kRewindSounds[0])) << "the templates place the tap race";
    for (const auto& [sound, from] : sounds)
        EXPECT_NE(Common_Resources::Get_Sound(Sound_Type{sound}), nullptr)
            << "sound " << sound << " of " << from;
}

}  // namespace
