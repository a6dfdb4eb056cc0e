#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

// One line of a dialogue part, and the base of the question record. Filled by the chat-script reader;
// every reader after it only looks.
struct ChatData {
    virtual ~ChatData() = default;

    std::int32_t chapter_id = 0;
    std::int32_t part_id = 0;
    std::int32_t chat_type = 0;  // 1 dialogue, 2 question, 3 dialogue without name plate
    std::int32_t chat_id = 0;    // line number within the part, from 1
    std::optional<std::string> chat_text;

    // Carried from the script; nothing reads them.
    std::int32_t character_id = -1;
    std::int32_t character_emotion = -1;
    std::int32_t second_character_id = -1;
    std::int32_t second_character_emotion = -1;
    std::int32_t third_character_id = -1;
    std::int32_t third_character_emotion = -1;
    std::int32_t image_position = -1;
    std::int32_t sound_id = -1;
    std::int32_t ending_id = -1;
    std::int32_t music_id = -1;
    std::int32_t background_id = -1;

    std::int32_t activeCharID = -1;  // the speaker
    std::int32_t charMiddleID = -1;
    std::int32_t charMiddleEmotion = -1;
    std::int32_t charMiddleColor = -1;
    std::int32_t charRightID = -1;
    std::int32_t charRightEmotion = -1;
    std::int32_t charRightColor = -1;
    std::int32_t charLeftID = -1;
    std::int32_t charLeftEmotion = -1;
    std::int32_t charLeftColor = -1;
    std::int32_t focus_item_id = -1;
    std::int32_t effectBefore_id = -1;
    std::int32_t effectAfter_id = -1;
    std::string soundEffectBefore;
    std::string soundEffectAfter;
    std::int32_t bgmBefore = -1;
    std::int32_t bgmAfter = -1;
    std::int32_t voiceBefore = -1;
    std::int32_t voiceAfter = -1;
    std::string BeforeTriggerID;
    std::string AfterTriggerID;
    std::int32_t getitem_id = -1;
    std::string next_part_id;  // read on the part's last line only

    // The vibration before a line that shows no text (the box stays empty while it runs).
    static constexpr std::int32_t kTextHidingEffect = 4;
};

// The one question of a question part, stored under line 1. Answer n (1 to 5) is slot n-1.
struct ChatQuestionData : ChatData {
    static constexpr int kAnswers = 5;

    std::optional<std::string> Question;
    std::array<std::optional<std::string>, kAnswers> choose_text{};  // an absent slot hides that answer
    std::array<std::optional<std::string>, kAnswers> after_choose_trigger{};
    std::array<std::optional<std::string>, kAnswers> after_choose_chat{};
    std::array<std::int32_t, kAnswers> diamond_amount{};  // 0 or less: free
    std::int32_t timer_times = -1;                        // seconds; -1 untimed
    std::int32_t times_up_after_part = -1;
    std::string times_up_handle_id;
    std::string timesUpHandleID;  // never filled
};

// Line number -> record (a question part holds one ChatQuestionData under 1).
using ChatLineTable = std::map<std::int32_t, std::shared_ptr<const ChatData>>;
// Part number -> lines.
using ChatPartTable = std::map<std::int32_t, ChatLineTable>;
// Chapter (or side-story) number -> parts, for one language and story.
using ChatChapterTable = std::map<std::int32_t, ChatPartTable>;
