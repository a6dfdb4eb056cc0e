// Requests of the story records: favourability, wallet, forks, chosen answers and achievements
// written at a branch end and read back; side stories; chapter-unlock records.
#include <vector>

#include "base/TextFields.h"
#include "server/RecordTexts.h"
#include "server/SideStories.h"
#include "server/StoryRecordTexts.h"
#include "server/routes/Routes.h"
#include "server/story/Achievements.h"
#include "server/story/BranchEndRecords.h"
#include "server/story/ChapterUnlocks.h"
#include "server/story/Forks.h"
#include "server/story/PaidAnswers.h"

namespace server::routes {

namespace {

constexpr std::string_view kMainStoryName = "StoryOne";

// The story a request names in its first parameter, when it has exactly `count` of them.
const StoryRule* storyOf(const RouteContext& c, const Request& r, std::size_t count) {
    if (r.params.size() != count) return nullptr;
    const auto id = r.intParam(0);
    return id ? c.rules.story(*id) : nullptr;
}

bool chapterOfStory(const StoryRule& story, int chapter) {
    for (const auto& b : story.branches)
        if (b.id / 10 == chapter) return true;
    return false;
}

// Unlocked without fragments once the main branch it needs is unlocked. `side`: the side story the
// request names, none when it names no side story of the main story.
APIError sideStoryUnlockRefusal(RouteContext& c, Connection& db, const Request& r,
                                const SideStoryRule*& side) {
    const StoryRule* story = c.rules.story(StoryProgress::kMainStory);
    const auto id = r.params.size() == 1 ? r.intParam(0) : std::nullopt;
    side = story && id ? story->sideStory(*id) : nullptr;
    if (!side) return APIError::WrongArguments;
    const auto state = SideStories::state(db, r.playerId, story->id, side->id);
    if (state && state->unlocked == 1) return APIError::SideStoryUnlocked;
    if (!c.story.branchUnlocked(db, r.playerId, story->id, side->branch))
        return APIError::SideStoryNotEnoughMinMainState;
    return APIError::NoError;
}

}  // namespace

// ---- branch-end records

// Story and its favourability text: each branch's entry replaces the one stored.
Outcome setFavourability(RouteContext& c, Connection& db, const Request& r) {
    const StoryRule* story = storyOf(c, r, 2);
    const auto entries = story ? readFavourability(*story, r.params[1]) : std::nullopt;
    if (!entries) return badArguments();
    for (const auto& [branch, pairs] : *entries)
        BranchEndRecords::setFavourability(db, r.playerId, story->id, branch, pairs);
    return answer();
}

Outcome favourabilityRecord(RouteContext& c, Connection& db, const Request& r) {
    const StoryRule* story = storyOf(c, r, 1);
    if (!story) return badArguments();
    return answer(BranchEndRecords::favourability(db, r.playerId, story->id));
}

// The main story by name and its wallet text: each branch's cash replaces the one stored.
Outcome setWallet(RouteContext& c, Connection& db, const Request& r) {
    const StoryRule* story = r.params.size() == 2 && r.params[0] == kMainStoryName
                                 ? c.rules.story(StoryProgress::kMainStory)
                                 : nullptr;
    const auto entries = story ? readWallet(*story, r.params[1]) : std::nullopt;
    if (!entries) return badArguments();
    for (const auto& [branch, cash] : *entries)
        BranchEndRecords::setWallet(db, r.playerId, story->id, branch, cash);
    return answer();
}

Outcome walletRecord(RouteContext&, Connection& db, const Request& r) {
    return answer(BranchEndRecords::wallet(db, r.playerId, StoryProgress::kMainStory));
}

// Sets one fork counter: a resend sets the same value again.
Outcome setFork(RouteContext& c, Connection& db, const Request& r) {
    const StoryRule* story = c.rules.story(StoryProgress::kMainStory);
    const auto fork = story && r.params.size() == 1 ? readForkValue(*story, r.params[0]) : std::nullopt;
    if (!fork) return badArguments();
    // A fork's status is its last digit: 0 not available, 1 unlockable, 2 unlocked, 3 cleared.
    // Any raise from below unlocked into 2 or 3 is an unlock: owed until its branch's 901 pays.
    // While owed, the value it was raised from is what the player has paid for.
    const auto stored = Forks::stored(db, r.playerId, story->id, fork->branch, fork->fork);
    const int paidFor = stored ? stored->owedFrom.value_or(stored->value)
                               : story->branch(fork->branch)->forks[static_cast<std::size_t>(fork->fork)];
    const bool owed = paidFor % 10 < 2 && fork->value % 10 >= 2;
    Forks::set(db, r.playerId, story->id, fork->branch, fork->fork, fork->value,
               owed ? std::optional<int>(paidFor) : std::nullopt);
    return answer();
}

// Story, chapter and the chapter's chosen answers, replacing those stored.
Outcome setChosenAnswers(RouteContext& c, Connection& db, const Request& r) {
    const StoryRule* story = storyOf(c, r, 3);
    const auto chapter = r.intParam(1);
    if (!story || !chapter || !chapterOfStory(*story, *chapter) || !isChoiceText(r.params[2]))
        return badArguments();
    BranchEndRecords::setQuestionAnswers(db, r.playerId, story->id, *chapter, r.params[2]);
    return answer();
}

// Story and chapter: the paid answers bought in it.
Outcome paidAnswersRecord(RouteContext& c, Connection& db, const Request& r) {
    const StoryRule* story = storyOf(c, r, 2);
    const auto chapter = r.intParam(1);
    if (!story || !chapter) return badArguments();
    return answer(PaidAnswers::text(db, r.playerId, story->id, *chapter));
}

// Story, type and id. Recorded once: a repeat succeeds and records nothing; ids beyond the
// player's cap are refused.
Outcome recordAchievement(RouteContext& c, Connection& db, const Request& r) {
    const StoryRule* story = storyOf(c, r, 3);
    const auto type = r.intParam(1);
    const auto id = r.intParam(2);
    if (!story || !type || !id || *type < 0 || *id < 0) return badArguments();
    if (!Achievements::add(db, r.playerId, story->id, *id, *type)) return badArguments();
    return answer();
}

Outcome achievementRecord(RouteContext& c, Connection& db, const Request& r) {
    const StoryRule* story = storyOf(c, r, 1);
    if (!story) return badArguments();
    return answer(Achievements::text(db, r.playerId, story->id));
}

// ---- chapter-unlock records

// Story and chapter, unlocked on its own; recorded once.
Outcome addChapterUnlock(RouteContext& c, Connection& db, const Request& r) {
    const StoryRule* story = storyOf(c, r, 2);
    const auto chapter = r.intParam(1);
    if (!story || !chapter || !chapterOfStory(*story, *chapter)) return badArguments();
    ChapterUnlocks::add(db, r.playerId, story->id, *chapter);
    return answer();
}

// Story and chapter: "1" when the player holds an unlock of it.
Outcome chapterUnlockFlag(RouteContext& c, Connection& db, const Request& r) {
    const StoryRule* story = storyOf(c, r, 2);
    const auto chapter = r.intParam(1);
    if (!story || !chapter) return badArguments();
    return answer(ChapterUnlocks::flag(db, r.playerId, story->id, *chapter));
}

Outcome unlockedChapters(RouteContext& c, Connection& db, const Request& r) {
    const StoryRule* story = storyOf(c, r, 1);
    if (!story) return badArguments();
    return answer(joinIds(ChapterUnlocks::chapters(db, r.playerId, story->id), "-1"));
}

// ---- side stories

// "0" when the side story may be unlocked now, "1" when not.
Outcome sideStoryUnlockPermission(RouteContext& c, Connection& db, const Request& r) {
    const SideStoryRule* side = nullptr;
    const APIError refusal = sideStoryUnlockRefusal(c, db, r, side);
    if (!side) return refuse(refusal);
    return answer(refusal == APIError::NoError ? "0" : "1");
}

// Tokened: a resend after a lost reply gets the first reply, not 1105.
Outcome unlockSideStory(RouteContext& c, Connection& db, const Request& r) {
    const SideStoryRule* side = nullptr;
    if (const APIError refusal = sideStoryUnlockRefusal(c, db, r, side); refusal != APIError::NoError)
        return refuse(refusal);
    SideStories::unlock(db, r.playerId, StoryProgress::kMainStory, side->id);
    return answer();
}

Outcome unlockedSideStories(RouteContext& c, Connection& db, const Request& r) {
    const StoryRule* story = storyOf(c, r, 1);
    if (!story) return badArguments();
    return answer(joinIds(SideStories::unlocked(db, r.playerId, story->id), "-1"));
}

// Every side story of the rules: side story ; its fragments ; unlocked ; finished.
Outcome sideStoryStates(RouteContext& c, Connection& db, const Request& r) {
    const StoryRule* story = storyOf(c, r, 1);
    if (!story) return badArguments();
    std::string out;
    for (const auto& side : story->sideStories) {
        const auto state =
            SideStories::state(db, r.playerId, story->id, side.id).value_or(SideStories::State{});
        out += (out.empty() ? "" : "%") + std::to_string(side.id) + ";" + std::to_string(side.fragments) +
               ";" + std::to_string(state.unlocked) + ";" + std::to_string(state.finished);
    }
    return answer(out.empty() ? "-1" : out);
}

// A fragment found (side story, fragment from 1): recorded once; a repeat changes nothing.
Outcome recordSideStoryFragment(RouteContext& c, Connection& db, const Request& r) {
    const StoryRule* story = c.rules.story(StoryProgress::kMainStory);
    const auto sideId = r.params.size() == 2 ? r.intParam(0) : std::nullopt;
    const auto fragment = r.intParam(1);
    const SideStoryRule* side = story && sideId ? story->sideStory(*sideId) : nullptr;
    if (!side || !fragment || *fragment < 1 || *fragment > side->fragments) return badArguments();
    std::vector<std::string> flags;
    if (const auto stored = SideStories::fragmentFlags(db, r.playerId, story->id, side->id))
        for (auto flag : textfields::Split(*stored, ':')) flags.emplace_back(flag);
    if (flags.size() < static_cast<std::size_t>(side->fragments))
        flags.resize(static_cast<std::size_t>(side->fragments), "0");
    flags[static_cast<std::size_t>(*fragment - 1)] = "1";
    std::string text;
    for (const auto& flag : flags) text += (text.empty() ? "" : ":") + flag;
    SideStories::setFragmentFlags(db, r.playerId, story->id, side->id, text);
    return answer();
}

Outcome sideStoryFragmentTotal(RouteContext& c, Connection& db, const Request& r) {
    const StoryRule* story = storyOf(c, r, 1);
    if (!story) return badArguments();
    return answer(std::to_string(SideStories::fragmentTotal(db, r.playerId, story->id)));
}

// The empty record of every side story of the story, made once.
Outcome addEmptySideStoryRecords(RouteContext& c, Connection& db, const Request& r) {
    const StoryRule* story = storyOf(c, r, 1);
    if (!story) return badArguments();
    for (const auto& side : story->sideStories) SideStories::addEmpty(db, r.playerId, story->id, side.id);
    return answer();
}

}  // namespace server::routes
