#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "story/kinds/KindTable.h"

class GamePlay_StorySceneHandler;

// The story trigger kinds that end a run: 5 the chapter's end, 6 an ending (a game over, revived
// from the checkpoint when there is one) and 62 the branch's end. Each writes its end state into the
// play state and saves it first, so a game restored there runs it again.
struct EndKinds {
    // An end state is a mark, ";" and the kind's content.
    static constexpr std::string_view kBranchEndMark = "0";
    static constexpr std::string_view kEndingMark = "1";
    static constexpr std::string_view kChapterEndMark = "2";

    // Its kinds and their runners, listed once.
    static std::span<const KindEntry> Kinds();

    static bool ChapterEnd(GamePlay_StorySceneHandler& story, std::string_view content);
    static bool Ending(GamePlay_StorySceneHandler& story, std::string_view content);
    static bool BranchEnd(GamePlay_StorySceneHandler& story, std::string_view content);

    // What an ending kind plays and says.
    struct EndingLook {
        int music;
        int effect;  // after 77
        std::string_view messageKey;
    };
    // Kinds 1 to 10; any other kind looks like 10.
    static EndingLook LookOf(int endingKind);

    // The answers were sent (or there were none): the in-chapter state is cleaned and the ending
    // video plays, then Ending_CallBackSecondPart.
    static void Ending_CallBack(bool success);
    // After the ending video: the game-over panel when a checkpoint was saved, else the ending's
    // message and back to the title.
    static void Ending_CallBackSecondPart();
};
