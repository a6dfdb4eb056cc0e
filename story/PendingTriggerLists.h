#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Story work that has been started but not finished: the groups of a running trigger list not yet run
// (the current one included until it completes), a combination's after-trigger that waits for its
// result box, what a voice or a video runs once it has ended, and a rewarded-video offer not answered.
// They are kept in the play state, so any save holds them and a restore runs them again; a game
// killed between two groups can still be finished. Nothing is kept in a side story, which is never
// restored.
//
// Two kinds of unfinished work that are no trigger list share the kept list, marked so no list is
// taken for them (the save format stays as it is): a combination's results not handed out yet, and a
// faded view switch's backup save.
struct PendingTriggerLists {
    static void Add(std::string_view list);
    // Replaces one entry equal to `from` by `to`; "" removes it. Equal entries stand for the same work.
    static void Replace(std::string_view from, std::string_view to);
    static void Remove(std::string_view list) { Replace(list, {}); }
    // Removes one entry equal to `list`; false when none was kept (a restore took it, so the work is
    // running from there).
    static bool Take(std::string_view list);
    // The kept lists, oldest first, and none kept afterwards (the marked work stays).
    static std::vector<std::string> TakeAll();

    // The results of a combination still to hand out, in order (none: nothing owed).
    static void KeepCompositeResults(const std::vector<std::int32_t>& items);
    static std::vector<std::int32_t> TakeCompositeResults();
    // A faded view switch has begun; its backup save is owed until it ends.
    static void KeepBackupSave();
    static bool TakeBackupSave();
};
