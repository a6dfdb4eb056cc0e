#pragma once

#include <vector>

class ChapterSceneGroup;

// The chapter being played: its scene tree, its play state and the answers kept in it, and the ways
// out of it (the next branch, a side story, the title).
class ChapterPlay {
public:
    virtual ~ChapterPlay() = default;

    // The scene tree being played, or none before one is built.
    virtual ChapterSceneGroup* current_chapter() = 0;
    virtual void CleanCurrentGamePlayState() = 0;
    // The answers given to a question of this chapter, or none when it was not answered.
    virtual const std::vector<int>* ChosenAnswers(int question) const = 0;
    virtual void ForgetChosenAnswers() = 0;
    // The answers as the play state keeps them: read back, and one more kept.
    virtual void LoadChoicesSelectionRecord() = 0;
    virtual void SaveChoicesSelectionRecord(int question, int answer) = 0;
    virtual void BranchEndTransition() = 0;
    virtual void LoadTitleScene(bool withLoading) = 0;
    // The chosen side story built and entered in place of the chapter.
    virtual void StartSideStory() = 0;
    // The branch the story leads to next, offered at a branch end.
    virtual void LoadNextBranch() = 0;
    // The paid change to `branch` (an unlock or a replay); `atChapterEnd`: its success goes on as the
    // chapter-end panel's.
    virtual void PayForBranch(int branch, bool unlock, bool voice, bool atChapterEnd) = 0;
};
