/*
 * Writes small chapter files into the test data folder, loads them through the script reader and
 * checks the resulting records. The tables are nested: a story's table maps a chapter number to
 * its parts, a part to its lines, and a line number to a record. A chapter that was read
 * successfully is kept, so a test has to write its file before the first load, while a chapter
 * that failed is tried again on the next request. Line parts and question parts follow different
 * rules and are tested apart, followed by malformed files and the separation of languages and
 * stories.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Customer_XML_Process.h"
#include "tests/foundation/DataTestFolder.h"

namespace {

class ChatScripts : public DataFilesTest {
protected:
    // Pads the number to two digits, so 3 becomes Chapter03.xml, and wraps the body in the root
    // element. The body therefore holds only parts.
    void chapter(std::string_view lan, int n, std::string_view body) const {
        put("TextAsset/" + std::string(lan) + "/story01/Chapter" + (n < 10 ? "0" : "") + std::to_string(n) +
                ".xml",
            "<Chapter>" + std::string(body) + "</Chapter>");
    }
    // Returns the table of the whole story, not of one chapter. That is why tests look the chapter
    // up again, as in Load(3).at(3), and why a failed load shows as a missing key.
    static const ChatChapterTable& Load(int n) {
        return Customer_XML_Process::Get_Chapter_ChatData(Language::zh_tw, Story::StoryOne, n);
    }
    // A question part keeps its single record under 1. A part that is missing, or that holds an
    // ordinary line, throws here and so fails the test instead of giving a wrong reference.
    static const ChatQuestionData& Question(const ChatPartTable& parts, int part) {
        return dynamic_cast<const ChatQuestionData&>(*parts.at(part).at(1));
    }
};

// The first line sets nearly every attribute to a distinct value, so that two swapped fields would
// show. The unknown attribute on it must be ignored, and the sparse lines after it show the
// defaults.
TEST_F(ChatScripts, LinePartsFillEveryFieldByItsAttributeAndKeepDefaultsElsewhere) {
    chapter("zh_tw", 3,
            R"(<Part part_ID="5" chat_type="1">
                 <L chat_ID="1" ACID="2" CMID="4" CME="3" CMC="0" CRID="5" CRE="2" CRC="1" CLID="6" CLE="7" CLC="2"
                    Focusid="1001" EBID="12" EAID="13" SEB="10001" SEA="10002" BGMB="3" BGMA="4" VOB="5" VOA="6"
                    BTID="1;2" ATID="3#4" GIID="1002" CP="2;7" CharacterID="9" Unknown="x">Hello {b}there{/b}</L>
                 <L chat_ID=" 2 " BackGroundID="abc">Second</L>
                 <L>no id</L>
               </Part>
               <Part part_ID="6" chat_type="3"><L chat_ID="1" BackGroundID="-7">x</L></Part>)");
    const auto& parts = Load(3).at(3);
    const ChatData& a = *parts.at(5).at(1);
    EXPECT_EQ(a.chapter_id, 3);
    EXPECT_EQ(a.part_id, 5);
    EXPECT_EQ(a.chat_type, 1);
    EXPECT_EQ(a.chat_text, "Hello {b}there{/b}");
    EXPECT_EQ(std::tie(a.activeCharID, a.charMiddleID, a.charMiddleEmotion, a.charMiddleColor),
              std::make_tuple(2, 4, 3, 0));
    EXPECT_EQ(std::tie(a.charRightID, a.charRightEmotion, a.charRightColor, a.charLeftID, a.charLeftEmotion,
                       a.charLeftColor),
              std::make_tuple(5, 2, 1, 6, 7, 2));
    EXPECT_EQ(std::tie(a.focus_item_id, a.effectBefore_id, a.effectAfter_id, a.bgmBefore, a.bgmAfter,
                       a.voiceBefore, a.voiceAfter, a.getitem_id),
              std::make_tuple(1001, 12, 13, 3, 4, 5, 6, 1002));
    // Lists of ids stay as the text in the file, separators included. Splitting "1;2" or "3#4" is
    // left to whoever uses the field.
    EXPECT_EQ(std::tie(a.soundEffectBefore, a.soundEffectAfter, a.BeforeTriggerID, a.AfterTriggerID,
                       a.next_part_id),
              std::make_tuple("10001", "10002", "1;2", "3#4", "2;7"));
    // Question attributes mean nothing on a line; a line without a background keeps -1.
    EXPECT_EQ(a.character_id, -1);
    EXPECT_EQ(a.background_id, -1);

    // The id was written as " 2 ", so blanks around a number do not matter.
    const ChatData& b = *parts.at(5).at(2);
    EXPECT_EQ(b.background_id, 0) << "a background that is not a number reads 0";
    EXPECT_EQ(b.effectBefore_id, -1);
    EXPECT_EQ(b.soundEffectBefore, "");

    // A line without an id is stored under 0. Two such lines in one part would collide, which the
    // malformed cases below check.
    const ChatData& c = *parts.at(5).at(0);
    EXPECT_FALSE(c.chat_text.has_value()) << "without chat_ID the text is not read";
    EXPECT_EQ(parts.at(6).at(1)->background_id, -7);
    EXPECT_EQ(parts.at(6).at(1)->chat_type, 3);
}

// Text, CDATA sections and nested elements are joined in document order with nothing between them:
// "x", "y" and "z" give "xyz". An element without content gives an empty text, which is not the
// same as having none.
TEST_F(ChatScripts, ALineTextIsEveryTextBelowTheLineInOrder) {
    chapter("zh_tw", 4,
            R"(<Part part_ID="1" chat_type="1">
                 <L chat_ID="1"><![CDATA[a<b]]></L>
                 <L chat_ID="2">x<![CDATA[y]]>z</L>
                 <L chat_ID="3">one<i>two<b>three</b></i>four</L>
                 <L chat_ID="4"><i>inner</i></L>
                 <L chat_ID="5"/>
               </Part>)");
    const auto& lines = Load(4).at(4).at(1);
    const std::pair<int, std::string> expected[] = {
        {1, "a<b"}, {2, "xyz"}, {3, "onetwothreefour"}, {4, "inner"}, {5, ""},
    };
    for (const auto& [id, text] : expected) EXPECT_EQ(lines.at(id)->chat_text, text) << "line " << id;
}

// Only the kinds that are known make it into the table. A part with kind 4, one without a kind and
// an element with another name are skipped, and unlike malformed content they do not cost the rest
// of the chapter.
TEST_F(ChatScripts, PartsOfOtherKindsAreLeftOutAndTheirNeighboursKept) {
    chapter("zh_tw", 1,
            R"(<Part part_ID="1" chat_type="1"><L chat_ID="1">a</L></Part>
               <Part part_ID="2" chat_type="4"><L chat_ID="1">b</L></Part>
               <Part part_ID="3"><L chat_ID="1">c</L></Part>
               <Part part_ID="4" chat_type="3"><L chat_ID="1">d</L></Part>
               <Other part_ID="5" chat_type="1"/>)");
    const auto& parts = Load(1).at(1);
    EXPECT_EQ(parts.size(), 2u);
    EXPECT_TRUE(parts.contains(1));
    EXPECT_TRUE(parts.contains(4));
}

// All elements of a question part fill one shared record: Q the question, each A one answer slot
// and T the timer. Choose counts from 1 and the slots from 0, so Choose 5 lands in slot 4, and the
// numbers left out stay unset between the others.
TEST_F(ChatScripts, QuestionPartsFillOneRecordUnderLineOneWithUpToFiveAnswers) {
    chapter("zh_tw", 2,
            R"(<Part part_ID="7" chat_type="2">
                 <Q chat_ID="7" CharacterID="2" Characteremotion="4" Question="" Imageposition="1">Which door?</Q>
                 <A Choose="1" HandleTriggerID="101;102" ChosenChatPart="8" DiamondAmount="0">Left</A>
                 <A Choose="2" DiamondAmount="30" ChosenChatPart="2;9">Right</A>
                 <A Choose="5">Stay</A>
                 <T Timer="10" AfterTimePart="11" TimesUpHandleID="103" EndPart="2"/>
               </Part>
               <Part part_ID="8" chat_type="2"></Part>)");
    const auto& parts = Load(2).at(2);
    ASSERT_EQ(parts.at(7).size(), 1u);
    const ChatQuestionData& q = Question(parts, 7);
    EXPECT_EQ(q.chat_id, 7) << "stored under 1 whatever chat_ID says";
    EXPECT_EQ(q.chat_text, "Which door?");
    // The text of the element wins over the empty Question attribute and fills both fields.
    EXPECT_EQ(q.Question, "Which door?");
    EXPECT_EQ(std::tie(q.character_id, q.character_emotion, q.image_position, q.ending_id),
              std::make_tuple(2, 4, 1, 2));
    EXPECT_EQ(q.choose_text[0], "Left");
    EXPECT_EQ(q.choose_text[1], "Right");
    EXPECT_FALSE(q.choose_text[2].has_value());
    EXPECT_FALSE(q.choose_text[3].has_value());
    EXPECT_EQ(q.choose_text[4], "Stay");
    EXPECT_EQ(q.after_choose_trigger[0], "101;102");
    EXPECT_FALSE(q.after_choose_trigger[1].has_value());
    EXPECT_EQ(q.after_choose_chat[0], "8");
    EXPECT_EQ(q.after_choose_chat[1], "2;9");
    // Prices default to 0, so an answer that is free and one that is absent look alike here. Use
    // choose_text to tell them apart.
    EXPECT_EQ(q.diamond_amount, (std::array<int, 5>{0, 30, 0, 0, 0}));
    EXPECT_EQ(std::tie(q.timer_times, q.times_up_after_part, q.times_up_handle_id),
              std::make_tuple(10, 11, "103"));
    // The attribute TimesUpHandleID fills times_up_handle_id. This field differs almost only in
    // spelling and stays empty, so take care which one you read.
    EXPECT_EQ(q.timesUpHandleID, "");
    EXPECT_EQ(std::tie(q.chapter_id, q.part_id, q.chat_type), std::make_tuple(2, 7, 2));

    // A part without elements still gets a record, but its chapter, part and kind stay 0, since
    // those are filled in while elements are read.
    const ChatQuestionData& empty = Question(parts, 8);
    EXPECT_EQ(std::tie(empty.chapter_id, empty.part_id, empty.chat_type), std::make_tuple(0, 0, 0));
    EXPECT_FALSE(empty.Question.has_value());
    EXPECT_EQ(empty.timer_times, -1);
}

// The name becomes part of the generated test's name, so it has to be unique and made of letters
// and digits.
struct MalformedCase {
    const char* name;
    const char* body;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MalformedCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedChatScripts : public ChatScripts, public ::testing::WithParamInterface<MalformedCase> {};

// A valid part comes before each faulty body. Its absence afterwards proves that one fault drops
// the whole chapter and that no half-read table is kept.
TEST_P(MalformedChatScripts, AreLeftOutWholeWithTheFileAndPositionInTheLog) {
    chapter(
        "zh_tw", 4,
        std::string(R"(<Part part_ID="1" chat_type="1"><L chat_ID="1">fine</L></Part>)") + GetParam().body);
    EXPECT_FALSE(Load(4).contains(4));
    EXPECT_TRUE(engine::Log::contains("data file TextAsset/zh_tw/story01/Chapter04 left out"));
    EXPECT_TRUE(engine::Log::contains(" at line "));
    // Not kept: the next request reads the file again (and fails again).
    engine::Log::clear();
    EXPECT_FALSE(Load(4).contains(4));
    EXPECT_TRUE(engine::Log::contains("Chapter04 left out"));
}

// The ids are compared as numbers, so "1" and "01" are duplicates, and two lines without an id
// both claim 0. DuplicatePart clashes with the valid part 1 placed before it. Attributes are read
// in the order written, so Choose must precede the values that belong to its answer, and it ends
// with its element: the B after an A has no answer to write to. There are five slots, so Choose 6
// is out of range.
INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedChatScripts,
    ::testing::Values(
        MalformedCase{"NotXml", R"(<Part part_ID="2" chat_type="1"><L chat_ID="1">open</Part>)"},
        MalformedCase{"DuplicateLine",
                      R"(<Part part_ID="2" chat_type="1"><L chat_ID="1"/><L chat_ID="01"/></Part>)"},
        MalformedCase{"TwoLinesWithoutId", R"(<Part part_ID="2" chat_type="3"><L/><L/></Part>)"},
        MalformedCase{"DuplicatePart", R"(<Part part_ID="1" chat_type="3"><L chat_ID="1"/></Part>)"},
        MalformedCase{"CommentInPart",
                      R"(<Part part_ID="2" chat_type="1"><!-- note --><L chat_ID="1"/></Part>)"},
        MalformedCase{"TextInPart", R"(<Part part_ID="2" chat_type="2">loose<Q chat_ID="1"/></Part>)"},
        MalformedCase{"PriceBeforeChoose",
                      R"(<Part part_ID="2" chat_type="2"><A DiamondAmount="30" Choose="2"/></Part>)"},
        MalformedCase{"TriggerWithoutChoose",
                      R"(<Part part_ID="2" chat_type="2"><A HandleTriggerID="1"/></Part>)"},
        MalformedCase{"AnswerSix", R"(<Part part_ID="2" chat_type="2"><A Choose="6">x</A></Part>)"},
        MalformedCase{"AnswerNotANumber", R"(<Part part_ID="2" chat_type="2"><A Choose="one">x</A></Part>)"},
        MalformedCase{
            "ChooseHeldAcrossElements",
            R"(<Part part_ID="2" chat_type="2"><A Choose="1">x</A><B ChosenChatPart="3"/></Part>)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed read is not remembered, so two requests give two log entries. The chapter that did load
// stays in the table beside the gap.
TEST_F(ChatScripts, AMissingFileIsLoggedOnEveryRequestAndLeavesTheChapterOut) {
    chapter("zh_tw", 1, R"(<Part part_ID="1" chat_type="1"><L chat_ID="1">a</L></Part>)");
    EXPECT_TRUE(Load(1).contains(1));
    EXPECT_FALSE(Load(9).contains(9));
    EXPECT_FALSE(Load(9).contains(9));
    EXPECT_EQ(engine::Log::count("XML_Chapter:9Is nullzh_tw;StoryOne"), 2u);
    EXPECT_TRUE(Load(9).contains(1)) << "the rest of the story's table is still there";
}

TEST_F(ChatScripts, EachLanguageReadsItsOwnFileOnceAndKeepsItsBranch) {
    chapter("zh_tw", 3, R"(<Part part_ID="1" chat_type="1"><L chat_ID="1">tw</L></Part>)");
    chapter("zh_cn", 3, R"(<Part part_ID="1" chat_type="1"><L chat_ID="1">cn</L></Part>)");
    Common_Valuable::choose_Lan = Language::zh_tw;
    // Keeps the address of the record, not only its text. Getting the same address after the file
    // has changed proves that the chapter was not read a second time.
    const auto* first = Common_Resources::Get_ChatData(3).at(3).at(1).at(1).get();
    EXPECT_EQ(first->chat_text, "tw");
    // The file changes on disk, but the chapter was read once and is kept.
    chapter("zh_tw", 3, R"(<Part part_ID="1" chat_type="1"><L chat_ID="1">changed</L></Part>)");
    EXPECT_EQ(Common_Resources::Get_ChatData(3).at(3).at(1).at(1).get(), first);

    Common_Valuable::choose_Lan = Language::zh_cn;
    EXPECT_EQ(Common_Resources::Get_ChatData(3).at(3).at(1).at(1)->chat_text, "cn");
    // Going back must give "tw" and not "changed": loading the other language may neither evict
    // nor overwrite the first one's chapters.
    Common_Valuable::choose_Lan = Language::zh_tw;
    EXPECT_EQ(Common_Resources::Get_ChatData(3).at(3).at(1).at(1)->chat_text, "tw");
}

// Both files are chapter 1 in the same language, so a table shared between them would return
// "side" for the second request as well.
TEST_F(ChatScripts, SideStoriesHaveTheirOwnFilesAndTable) {
    put("TextAsset/zh_tw/SideStory/story01/SSChapter01.xml",
        R"(<Chapter><Part part_ID="1" chat_type="1"><L chat_ID="1">side</L></Part></Chapter>)");
    chapter("zh_tw", 1, R"(<Part part_ID="1" chat_type="1"><L chat_ID="1">main</L></Part>)");
    Common_Valuable::choose_Lan = Language::zh_tw;
    EXPECT_EQ(Common_Resources::Get_SideStoryChatData(1).at(1).at(1).at(1)->chat_text, "side");
    EXPECT_EQ(Common_Resources::Get_ChatData(1).at(1).at(1).at(1)->chat_text, "main");
}

}  // namespace

namespace {

// The document declares an entity, but the reference to it stays in the text as written. The
// predefined &amp; and the character reference are still decoded, hexadecimal 41 being the letter
// A.
TEST_F(ChatScripts, DocumentTypesDefineNoEntities) {
    put("TextAsset/zh_tw/story01/Chapter05.xml",
        R"(<!DOCTYPE Chapter [<!ENTITY boom "expanded">]>
<Chapter><Part part_ID="1" chat_type="1"><L chat_ID="1">&boom; &amp; &#x41;</L></Part></Chapter>)");
    EXPECT_EQ(Load(5).at(5).at(1).at(1)->chat_text, "&boom; & A");
}

}  // namespace
