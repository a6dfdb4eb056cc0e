/*
 * Checks the XML table readers for triggers, items, characters, key texts and tips against small
 * files written by each test. The main subject is what happens to imperfect data: which faults
 * drop one record, which drop the whole file, and what is logged. The tests also fix how long a
 * result is kept, since some tables stay as first read while others are read again. For that
 * reason the order of writing a file, choosing a language and making the first call matters in
 * each test.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Customer_XML_Process.h"
#include "tests/foundation/DataTestFolder.h"

namespace {

using DataTables = DataFilesTest;

// Only Trigger elements count, in either attribute order. A missing type becomes -1, and an
// element without an id is stored under -1 with empty content, its text "no id" being lost.
TEST_F(DataTables, TriggerFilesKeepIdTypeAndContentAndTheChapterNumber) {
    put("TextAsset/SceneHandler/story01/Chapter02.xml",
        R"(<Chapter>
             <Trigger trigger_id="5" trigger_type="3">2</Trigger>
             <Trigger trigger_type="1" trigger_id="6">1$4</Trigger>
             <Trigger trigger_id="7">no type</Trigger>
             <Trigger trigger_type="8">no id</Trigger>
             <Other trigger_id="9" trigger_type="1"/>
           </Chapter>)");
    const SceneHandlerTable& table = Common_Resources::GetSceneHandleContent(2).at(Story::StoryOne).at(2);
    EXPECT_EQ(table.size(), 4u);
    EXPECT_EQ(table.at(5), SceneHandlerData(1, 2, 5, 3, "2"));
    EXPECT_EQ(table.at(6).GetDataContent(), "1$4");
    EXPECT_EQ(table.at(7).GetDatatype(), -1);
    EXPECT_EQ(table.at(-1), SceneHandlerData(1, 2, -1, 8, ""));
}

TEST_F(DataTables, AMissingOrMalformedTriggerFileGivesTheChapterAnEmptyTableForTheRun) {
    // The first trigger is sound on its own, but a repeated id rejects the file as a whole, so the
    // table is empty rather than holding one record.
    put("TextAsset/SceneHandler/story01/Chapter03.xml",
        R"(<Chapter><Trigger trigger_id="1" trigger_type="1">1</Trigger><Trigger trigger_id="1" trigger_type="3">2</Trigger></Chapter>)");
    EXPECT_TRUE(Common_Resources::GetSceneHandleContent(3).at(Story::StoryOne).at(3).empty());
    EXPECT_TRUE(engine::Log::contains(
        "data file TextAsset/SceneHandler/story01/Chapter03 left out: trigger 1 appears twice at line 1"));

    // The address is remembered before the file exists. Getting the same empty table after the
    // file is written shows that the first result is kept.
    const auto* missing = &Common_Resources::GetSceneHandleContent(4).at(Story::StoryOne).at(4);
    put("TextAsset/SceneHandler/story01/Chapter04.xml",
        R"(<Chapter><Trigger trigger_id="1" trigger_type="1">1</Trigger></Chapter>)");
    EXPECT_EQ(&Common_Resources::GetSceneHandleContent(4).at(Story::StoryOne).at(4), missing);
    EXPECT_TRUE(missing->empty());
}

TEST_F(DataTables, SideStoryAndGeneralTriggerFilesUseTheirOwnPathsAndNumbers) {
    put("TextAsset/SceneHandler/SideStory/story01/SSChapter01.xml",
        R"(<Chapter><Trigger trigger_id="1" trigger_type="1">2</Trigger></Chapter>)");
    EXPECT_EQ(Common_Resources::GetSideStorySceneHandleContent(1).at(Story::StoryOne).at(1).at(1),
              SceneHandlerData(1, 1, 1, 1, "2"));

    // The first call is made before the file exists on purpose: it fixes the table as empty, and
    // writing the file afterwards does not change it.
    EXPECT_TRUE(Common_Resources::GetGeneralSceneHandleContent().empty());
    put("TextAsset/SceneHandler/GeneralTrigger/GTXML.xml",
        R"(<Chapter><Trigger trigger_id="3" trigger_type="9">1</Trigger></Chapter>)");
    EXPECT_TRUE(Common_Resources::GetGeneralSceneHandleContent().empty())
        << "the table is made on the first call";
    EXPECT_NE(Common_Resources::GetGeneralTriggerXMLDoc(), nullptr)
        << "the file itself is looked for until found";
}

// Needs a test of its own, because the one above has already fixed its table as empty. -1 fills
// both the story and the chapter.
TEST_F(DataTables, GeneralTriggerRecordsHaveNoStoryOrChapter) {
    put("TextAsset/SceneHandler/GeneralTrigger/GTXML.xml",
        R"(<Chapter><Trigger trigger_id="3" trigger_type="9">1</Trigger></Chapter>)");
    EXPECT_EQ(Common_Resources::GetGeneralSceneHandleContent().at(3), SceneHandlerData(-1, -1, 3, 9, "1"));
}

TEST_F(DataTables, ItemsReadStrictChargesAndSplitTheirListsKeepingEmptyPieces) {
    Common_Valuable::choose_Lan = Language::zh_tw;
    // Items 1003 to 1006 are there so that the partners and outputs of 1001 exist; a combination
    // that names an unknown item would be dropped.
    put("TextAsset/zh_tw/Data/ItemData.xml",
        R"(<Story>
             <Item itemid="1001" itemname="Torn photo" charges="-1" compositeitem="1002%1003%" outputitem="1004%1005;1006%" posttrigger="120">Half of a photo.</Item>
             <Item itemid="1002" charges=" 2 ">The other half.</Item>
             <Item itemid="1003"/>
             <Item itemid="1004"/><Item itemid="1005"/><Item itemid="1006"/>
           </Story>)");
    const Item* a = Common_Resources::Get_Item(1001);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->itemName, "Torn photo");
    EXPECT_EQ(a->itemInformation, "Half of a photo.");
    EXPECT_EQ(a->charges, -1);
    // "%" separates combinations, and a trailing one leaves an empty last piece. A ";" stays
    // inside its piece, so "1004%1005;1006%" gives "1004", "1005;1006" and "".
    EXPECT_EQ(a->compositeItem_id, (std::vector<std::string>{"1002", "1003", ""}));
    EXPECT_EQ(a->outputItem_id, (std::vector<std::string>{"1004", "1005;1006", ""}));
    EXPECT_EQ(a->postTrigger_id, (std::vector<std::string>{"120"}));
    EXPECT_FALSE(a->player_geted || a->player_using);
    EXPECT_EQ(Common_Resources::Get_Item(1002)->charges, 2);
    const Item* c = Common_Resources::Get_Item(1003);
    // Without the attribute an item has one charge, and a missing list reads as one empty piece,
    // not as an empty list.
    EXPECT_EQ(c->charges, 1);
    EXPECT_EQ(c->compositeItem_id, (std::vector<std::string>{""}));
    EXPECT_EQ(Common_Resources::Get_Item(9999), nullptr);
}

TEST_F(DataTables, ChargesThatAreNotAnIntegerLeaveTheWholeItemFileOut) {
    Common_Valuable::choose_Lan = Language::zh_tw;
    // A charge that is no number costs the valid item 1001 as well, unlike a charge of 0, which
    // removes only its own item.
    put("TextAsset/zh_tw/Data/ItemData.xml",
        R"(<Story><Item itemid="1001" charges="1"/>
<Item itemid="1002" charges="many"/></Story>)");
    EXPECT_EQ(Common_Resources::Get_Item(1001), nullptr);
    EXPECT_TRUE(engine::Log::contains(
        "ItemData left out: attribute \"charges\" is not an integer: \"many\" at line 2, column 1"));
}

TEST_F(DataTables, UnusableItemsAndCombinationsAreLeftOutOneByOneAndNamed) {
    Common_Valuable::choose_Lan = Language::zh_tw;
    put("TextAsset/zh_tw/Data/ItemData.xml",
        R"(<Story>
<Item itemid="1001" compositeitem="1002%1099%1003%1002x%%1003" outputitem="1004%1004%1098;1004%1004%1004%1004;" posttrigger="10%11%12"/>
<Item itemid="1002" charges="0" compositeitem="1001" outputitem="1004"/>
<Item itemid="1003" compositeitem="1001" outputitem="1002"/>
<Item itemid="1004" charges="-1"/>
</Story>)");
    const Item* a = Common_Resources::Get_Item(1001);
    ASSERT_NE(a, nullptr) << "the rest of the file is kept";
    EXPECT_EQ(Common_Resources::Get_Item(1002), nullptr);
    EXPECT_TRUE(engine::Log::contains(
        "data file TextAsset/zh_tw/Data/ItemData: item 1002 left out: charges 0 at line 3, column 1"));

    // Kept: a partner that is not a number (the lookup stops there at run time) and the empty one.
    EXPECT_EQ(a->compositeItem_id, (std::vector<std::string>{"1002x", ""}));
    EXPECT_EQ(a->outputItem_id, (std::vector<std::string>{"1004", "1004"}));
    // A dropped combination is cut from all three lists to keep their positions in step. Triggers
    // 10, 11 and 12 belonged to the first three, so none remain.
    EXPECT_EQ(a->postTrigger_id, (std::vector<std::string>{}));
    for (const char* named : {"item 1001: combination with 1002 dropped, partner 1002 is no item of the",
                              "item 1001: combination with 1099 dropped, partner 1099 is no item",
                              "item 1001: combination with 1003 dropped, output '1098' is no item",
                              "item 1001: combination with 1003 dropped, output '' is no item"})
        EXPECT_TRUE(engine::Log::contains(named)) << named;
    EXPECT_TRUE(engine::Log::contains("dropped, partner 1099 is no item of the table, at line 2, column 1"));

    const Item* c = Common_Resources::Get_Item(1003);
    EXPECT_TRUE(c->compositeItem_id.empty() && c->outputItem_id.empty() && c->postTrigger_id.empty())
        << "its one combination made an item that was left out";
    // -1 is accepted as a charge, although 0 is not.
    EXPECT_EQ(Common_Resources::Get_Item(1004)->charges, -1);
}

TEST_F(DataTables, ItemsFollowTheLanguageAndKeepEachLanguagesBranch) {
    put("TextAsset/zh_tw/Data/ItemData.xml", R"(<Story><Item itemid="1" itemname="tw"/></Story>)");
    put("TextAsset/zh_cn/Data/ItemData.xml", R"(<Story><Item itemid="1" itemname="cn"/></Story>)");
    Common_Valuable::choose_Lan = Language::zh_tw;
    EXPECT_EQ(Common_Resources::Get_Item(1)->itemName, "tw");
    Common_Valuable::choose_Lan = Language::zh_cn;
    EXPECT_EQ(Common_Resources::Get_Item(1)->itemName, "cn");
    // With the file gone, "tw" can only come from the table kept for that language, so switching
    // back does not lose it.
    std::filesystem::remove(resources_ / "TextAsset/zh_tw/Data/ItemData.xml");
    Common_Valuable::choose_Lan = Language::zh_tw;
    EXPECT_EQ(Common_Resources::Get_Item(1)->itemName, "tw");
}

TEST_F(DataTables, CharactersAreReadOnlyFromTheStoryOneRootInTheProfileLanguage) {
    // Characters follow the language in the player's options, so choose_Lan is not touched here.
    Common_Valuable::ply_op_set().ply_set_Language = Language::en;
    put("TextAsset/en/Data/CharacterData.xml",
        R"(<Story story_id="1"><Character name_id="2" text_type="0">Mei</Character><Character name_id="3" text_type="-1">Narrator</Character><Character name_id="4">Mr. Ko</Character></Story>)");
    put("TextAsset/zh_tw/Data/CharacterData.xml",
        R"(<Story story_id="2"><Character name_id="2">x</Character></Story>)");
    auto table = Common_Resources::CharactersNameAsset();
    ASSERT_EQ(table->size(), 3u);
    EXPECT_EQ(table->at(2).GetName(), "Mei");
    EXPECT_EQ(table->at(3).GetTextType(), -1);
    EXPECT_EQ(table->at(4).GetTextType(), 0);
    EXPECT_EQ(Common_Resources::CharactersNameAsset(), table) << "kept";

    // Changing the language is not enough, because the table is kept; the null call drops it so
    // that the next read uses zh_tw.
    Common_Valuable::ply_op_set().ply_set_Language = Language::zh_tw;
    Common_Resources::CharactersNameAsset(nullptr);
    EXPECT_TRUE(Common_Resources::CharactersNameAsset()->empty())
        << "a Story root of another story is not read";
}

TEST_F(DataTables, AMalformedCharacterFileIsNotKeptSoTheNextReadTriesAgain) {
    Common_Valuable::ply_op_set().ply_set_Language = Language::zh_tw;
    put("TextAsset/zh_tw/Data/CharacterData.xml",
        R"(<Story story_id="1"><Character name_id="2">a</Character><Character name_id="2">b</Character></Story>)");
    EXPECT_TRUE(Common_Resources::CharactersNameAsset()->empty());
    EXPECT_TRUE(engine::Log::contains("character 2 appears twice"));
    // Only the cached text is dropped, and the kept table is not reset by hand. The next read can
    // succeed only if the failed one left no table behind.
    engine::Resources::UnloadAll();
    put("TextAsset/zh_tw/Data/CharacterData.xml",
        R"(<Story story_id="1"><Character name_id="2">a</Character></Story>)");
    EXPECT_EQ(Common_Resources::CharactersNameAsset()->size(), 1u);
}

TEST_F(DataTables, KeyTextsAndTipsReachTheSharedLookUps) {
    Common_Valuable::choose_Lan = Language::zh_tw;
    // The text of nested elements is joined in order, so "a<b>b</b>c" reads as "abc".
    put("TextAsset/zh_tw/Data/Commonword.xml",
        R"(<Language><Var key="OK">好</Var><Var key="Multi">a<b>b</b>c</Var><Var>lost</Var></Language>)");
    put("TextAsset/zh_tw/Data/Tips.xml",
        R"(<Language><Tips tid="3">Look under the bed.</Tips><Tips>x</Tips></Language>)");
    // The shared look-ups reach the tables through these hooks, so they are set before the first
    // text is asked for.
    Common_Valuable::textTables = Customer_XML_Process::TextTableHooks();
    EXPECT_EQ(Common_Valuable::GetTextByKey("OK"), "好");
    EXPECT_EQ(Common_Valuable::GetTextByKey("Multi"), "abc");
    EXPECT_EQ(Common_Valuable::GetTipsTextByid(3), "Look under the bed.");
    // The text "lost" is not kept with the empty key. A tip without an id is treated alike: it
    // goes under -1 with an empty text.
    const auto& words = Customer_XML_Process::Parse_Xml_To_CommonWordsDictionary().at(Language::zh_tw);
    EXPECT_EQ(words.at(""), "") << "an element without a key adds the empty key with the empty text";
    EXPECT_EQ(
        Customer_XML_Process::Parse_Xml_To_TipsDictionary().at(Language::zh_tw).at(Story::StoryOne).at(-1),
        "");
}

TEST_F(DataTables, RepeatedKeysOrTipsLeaveTheLanguageEmptyForTheRun) {
    Common_Valuable::choose_Lan = Language::zh_cn;
    put("TextAsset/zh_cn/Data/Commonword.xml",
        R"(<Language><Var key="OK">a</Var><Var key="OK">b</Var></Language>)");
    // Tip ids are compared as numbers, so "1" and "01" are the same tip and clash.
    put("TextAsset/zh_cn/Data/Tips.xml",
        R"(<Language><Tips tid="1">a</Tips><Tips tid="01">b</Tips></Language>)");
    // The language still has its entry, or at() would throw; only the table inside is empty. The
    // first "OK" is not kept either.
    EXPECT_TRUE(Customer_XML_Process::Parse_Xml_To_CommonWordsDictionary().at(Language::zh_cn).empty());
    EXPECT_TRUE(
        Customer_XML_Process::Parse_Xml_To_TipsDictionary().at(Language::zh_cn).at(Story::StoryOne).empty());
    EXPECT_TRUE(engine::Log::contains("key \"OK\" appears twice"));
    EXPECT_TRUE(engine::Log::contains("tip 1 appears twice"));
}

}  // namespace
