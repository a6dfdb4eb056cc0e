#pragma once

#include <functional>
#include <string>
#include <utility>

// The moments of a play-through that turn or end a run, raised by the game where they happen and in
// the order they happen, for whoever watches the play (the autoplay driver, tools). `detail` is the
// moment's own description, for a reader; a watcher decides on the kind. Main thread only.
enum class PlayEventKind {
    TriggerRun,           // a story trigger of the main story ran; detail: its id
    PuzzleReported,       // a puzzle panel reported its outcome to its hotspot
    KindWithoutFamily,    // a story trigger's kind has no family to run it
    BranchEnd,            // detail: the branch-end content
    ChapterEnd,           // detail: the chapter-end content
    Ending,               // detail: the ending's content
    LastBranchOfChapter,  // the branch just checked was its chapter's last
    BackToTitle,          // the gameplay scene leaves for the title; detail: "branch chart" or empty
};

struct PlayEvent {
    PlayEventKind kind;
    std::string detail;
};

class PlayEvents {
public:
    using Watcher = std::function<void(const PlayEvent&)>;

    // Watching lasts as long as the Watch.
    class Watch {
    public:
        Watch() = default;
        ~Watch();
        Watch(Watch&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
        Watch& operator=(Watch&& other) noexcept;
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        friend class PlayEvents;
        explicit Watch(int id) : id_(id) {}
        int id_ = 0;
    };

    [[nodiscard]] static Watch Listen(Watcher watcher);
    static void Raise(PlayEventKind kind, std::string detail = {});
};
