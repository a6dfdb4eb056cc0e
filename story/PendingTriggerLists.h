#pragma once

#include <string>
#include <string_view>
#include <vector>

// Story work that has been started but not finished: the groups of a running trigger list not yet run
// (the current one included until it completes), and a combination's after-trigger that waits for its
// result box. They are kept in the play state, so any save holds them and a restore runs them again;
// a game killed between two groups can still be finished. Nothing is kept in a side story, which is
// never restored.
struct PendingTriggerLists {
    static void Add(std::string_view list);
    // Replaces one entry equal to `from` by `to`; "" removes it. Equal entries stand for the same work.
    static void Replace(std::string_view from, std::string_view to);
    static void Remove(std::string_view list) { Replace(list, {}); }
    // The kept lists, oldest first, and none kept afterwards.
    static std::vector<std::string> TakeAll();
};
