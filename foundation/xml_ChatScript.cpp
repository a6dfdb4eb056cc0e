/*
 * Turns a chat script's XML into a table of parts, each a table of records by line number.
 * ParseChatScript chooses the reader by chat_type: 1 and 3 give one record per child element,
 * while 2 folds all its elements into one question record. The attributes drive the reading: each
 * one present sets its field, an absent one leaves the record's default and an unknown one is
 * ignored. Faults leave as exceptions, so a caller gets the whole table or nothing.
 */
#include "foundation/xml_ChatScript.h"

#include <memory>
#include <string>

#include "foundation/xml_Reader.h"

namespace xml_chat {
namespace {

using xml_reader::Fail;
using xml_reader::InnerText;
using xml_reader::LenientNumber;

// Both part kinds allow only elements directly inside a part.
void RequireOnlyElements(pugi::xml_node part) {
    // Comments and processing instructions are kept by the parser, so they are refused here as
    // well as stray text. Indentation between elements does no harm, because the parser drops text
    // made only of white space.
    for (pugi::xml_node child : part.children())
        if (child.type() != pugi::node_element) Fail("a part holds something other than an element", child);
}

// Builds one record from one element, whatever the element's name. Numbers go through
// LenientNumber, while trigger ids, sound effects and the next part are kept as text.
std::shared_ptr<ChatData> ReadLine(pugi::xml_node element, int chapter_id, int part_id, int chat_type) {
    auto line = std::make_shared<ChatData>();
    line->chapter_id = chapter_id;
    line->part_id = part_id;
    line->chat_type = chat_type;
    for (pugi::xml_attribute a : element.attributes()) {
        const std::string_view name = a.name();
        // clang-format off
        if (name == "chat_ID") {
            // The element's text is taken only along with chat_ID. Without that attribute both the
            // number and the text keep their defaults.
            line->chat_id = LenientNumber(a);
            line->chat_text = InnerText(element);
        } else if (name == "BackGroundID") line->background_id = LenientNumber(a);
        else if (name == "ACID") line->activeCharID = LenientNumber(a);
        else if (name == "CMID") line->charMiddleID = LenientNumber(a);
        else if (name == "CME") line->charMiddleEmotion = LenientNumber(a);
        else if (name == "CMC") line->charMiddleColor = LenientNumber(a);
        else if (name == "CRID") line->charRightID = LenientNumber(a);
        else if (name == "CRE") line->charRightEmotion = LenientNumber(a);
        else if (name == "CRC") line->charRightColor = LenientNumber(a);
        else if (name == "CLID") line->charLeftID = LenientNumber(a);
        else if (name == "CLE") line->charLeftEmotion = LenientNumber(a);
        else if (name == "CLC") line->charLeftColor = LenientNumber(a);
        else if (name == "Focusid") line->focus_item_id = LenientNumber(a);
        else if (name == "EBID") line->effectBefore_id = LenientNumber(a);
        else if (name == "EAID") line->effectAfter_id = LenientNumber(a);
        else if (name == "SEB") line->soundEffectBefore = a.value();
        else if (name == "SEA") line->soundEffectAfter = a.value();
        else if (name == "BGMB") line->bgmBefore = LenientNumber(a);
        else if (name == "BGMA") line->bgmAfter = LenientNumber(a);
        else if (name == "VOB") line->voiceBefore = LenientNumber(a);
        else if (name == "VOA") line->voiceAfter = LenientNumber(a);
        else if (name == "BTID") line->BeforeTriggerID = a.value();
        else if (name == "ATID") line->AfterTriggerID = a.value();
        else if (name == "GIID") line->getitem_id = LenientNumber(a);
        else if (name == "CP") line->next_part_id = a.value();
        // clang-format on
    }
    return line;
}

ChatLineTable ReadLinePart(pugi::xml_node part, int chapter_id, int part_id, int chat_type) {
    ChatLineTable lines;
    for (pugi::xml_node element : part.children()) {
        auto line = ReadLine(element, chapter_id, part_id, chat_type);
        // The number is copied first because the record is moved away in the next statement and
        // the fault message still needs it. Elements without chat_ID share the default number, so
        // a second one in the same part counts as a duplicate.
        const int key = line->chat_id;
        if (!lines.emplace(key, std::move(line)).second)
            Fail("line " + std::to_string(key) + " appears twice in part " + std::to_string(part_id),
                 element);
    }
    return lines;
}

// One element of a question part. The answer number holds only within the element.
void ApplyQuestionElement(ChatQuestionData& q, pugi::xml_node element) {
    // Attribute order matters here: "Choose" must stand before the trigger, chat part and diamond
    // attributes that belong to its answer. Choose="2" sets slot 1, and the attributes after it
    // fill index 1 of their arrays.
    int answer = -1;  // slot index, none until "Choose"
    // Captures the answer by reference, so each call sees the number set by the latest "Choose" in
    // this element.
    auto slot = [&](std::string_view attribute) {
        if (answer < 0)
            Fail(std::string("\"") + std::string(attribute) + "\" without a \"Choose\" before it", element);
        return static_cast<std::size_t>(answer);
    };
    // The attributes present decide where the element's text goes: chat_ID sends it to chat_text,
    // Question to Question and Choose to the answer's choose_text. One element may fill several of
    // these.
    for (pugi::xml_attribute a : element.attributes()) {
        const std::string_view name = a.name();
        if (name == "chat_ID") {
            q.chat_id = LenientNumber(a);
            q.chat_text = InnerText(element);
        } else if (name == "Imageposition")
            q.image_position = LenientNumber(a);
        else if (name == "CharacterID")
            q.character_id = LenientNumber(a);
        else if (name == "SecondCharacterID")
            q.second_character_id = LenientNumber(a);
        else if (name == "ThirdCharacterID")
            q.third_character_id = LenientNumber(a);
        else if (name == "Characteremotion")
            q.character_emotion = LenientNumber(a);
        else if (name == "SecondCharacteremotion")
            q.second_character_emotion = LenientNumber(a);
        else if (name == "ThirdCharacteremotion")
            q.third_character_emotion = LenientNumber(a);
        else if (name == "Focusid")
            q.focus_item_id = LenientNumber(a);
        else if (name == "EndPart")
            q.ending_id = LenientNumber(a);
        else if (name == "Question")
            q.Question = InnerText(element);
        else if (name == "Choose") {
            const int n = LenientNumber(a);
            // Checked before the number becomes an index, which keeps every slot within the answer
            // arrays.
            if (n < 1 || n > ChatQuestionData::kAnswers)
                Fail("answer number \"" + std::string(a.value()) + "\" is not 1 to 5", element);
            answer = n - 1;
            q.choose_text[slot(name)] = InnerText(element);
        } else if (name == "HandleTriggerID")
            q.after_choose_trigger[slot(name)] = a.value();
        else if (name == "ChosenChatPart")
            q.after_choose_chat[slot(name)] = a.value();
        else if (name == "DiamondAmount")
            q.diamond_amount[slot(name)] = LenientNumber(a);
        else if (name == "TimesUpHandleID")
            q.times_up_handle_id = a.value();
        else if (name == "AfterTimePart")
            q.times_up_after_part = LenientNumber(a);
        else if (name == "Timer")
            q.timer_times = LenientNumber(a);
    }
}

ChatLineTable ReadQuestionPart(pugi::xml_node part, int chapter_id, int part_id, int chat_type) {
    // One record collects the attributes of all elements in the part. When two elements set the
    // same field, the later one wins.
    auto question = std::make_shared<ChatQuestionData>();
    for (pugi::xml_node element : part.children()) {
        // Set while going through the elements, so a part with no elements gives a record whose
        // chapter, part and type keep their defaults.
        question->chapter_id = chapter_id;
        question->part_id = part_id;
        question->chat_type = chat_type;
        ApplyQuestionElement(*question, element);
    }
    ChatLineTable lines;
    // The question is stored under key 1 whatever its chat_id, so a reader of the table finds it
    // without knowing that number.
    lines.emplace(1, std::move(question));
    return lines;
}

}  // namespace

ChatPartTable ParseChatScript(std::string_view text, int chapter_id) {
    pugi::xml_document document;
    xml_reader::Parse(document, text);
    ChatPartTable parts;
    // A missing Chapter gives a null node with no children, so the result is an empty table and
    // not a fault.
    for (pugi::xml_node part : document.child("Chapter").children("Part")) {
        // A part without part_ID is stored under -1, and a second such part of a handled type
        // fails as a duplicate. A missing chat_type also gives -1, which matches no branch below,
        // so that part is skipped.
        const int part_id = part.attribute("part_ID") ? LenientNumber(part.attribute("part_ID")) : -1;
        const int chat_type = part.attribute("chat_type") ? LenientNumber(part.attribute("chat_type")) : -1;
        ChatLineTable lines;
        if (chat_type == 1 || chat_type == 3) {
            RequireOnlyElements(part);
            lines = ReadLinePart(part, chapter_id, part_id, chat_type);
        } else if (chat_type == 2) {
            RequireOnlyElements(part);
            lines = ReadQuestionPart(part, chapter_id, part_id, chat_type);
        } else {
            // Skipped parts never reach the duplicate check, so their numbers may repeat those of
            // other parts.
            continue;
        }
        if (!parts.emplace(part_id, std::move(lines)).second)
            Fail("part " + std::to_string(part_id) + " appears twice", part);
    }
    return parts;
}

}  // namespace xml_chat
