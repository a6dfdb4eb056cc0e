// Requests of the story records: favourability, wallet, forks, chosen answers and achievements
// written at a branch end and read back; side stories; chapter-unlock records.
#include "server/RecordTexts.h"
#include "server/RequestHandler.h"
#include "server/SideStories.h"
#include "server/StoryRecordTexts.h"

#include <algorithm>
#include <map>
#include <vector>

#include "base/TextFields.h"

namespace server {

namespace {

// The wallet update names its story with this text instead of a numeric id, so it can't go through
// the shared id lookup.
constexpr std::string_view kMainStoryName = "StoryOne";

// The favourability record (1000) and the chosen-answer record (1201) grow with play: each branch
// adds an entry. Their caps leave each branch room for this many characters or questions, with
// ids of up to eight characters and full 32-bit numbers, plus the story and chapter ids.
constexpr std::size_t kCharactersPerBranch = 32;
// The 11 is the length of the longest 32-bit number in decimal, "-2147483648". One pair comes to
// 21 characters.
constexpr std::size_t kFavourabilityPair = 8 + 1 + 11 + 1;  // name ";" points "_"
constexpr std::size_t kQuestionsPerBranch = 32;
// Each answer takes 12 characters, an 11-character number and its separator, so a full entry is 11
// + 1 + 48 + 1 = 61.
constexpr std::size_t kChoiceEntry = 11 + 1 + 4 * 12 + 1;  // part "%" up to four answers ";"
constexpr std::size_t kRecordHead = 32;                    // ids and separators before the record

// The favourability record covers a whole story, so the story with the most branches sets the cap.
// Each branch adds 12 + 32 * 21 = 684 characters: ten branches give 32 + 6840 = 6872. No stories
// at all leaves just the head.
std::size_t favourabilityCap(const std::vector<StoryRule>& stories) {
    std::size_t branches = 0;
    for (const auto& story : stories) branches = std::max(branches, story.branches.size());
    return kRecordHead + branches * (12 + kCharactersPerBranch * kFavourabilityPair);
}

// Answers are sent and stored by chapter, so what counts is the fullest single chapter of any
// story, not the story's whole branch count.
std::size_t choicesCap(const std::vector<StoryRule>& stories) {
    std::size_t branches = 0;
    for (const auto& story : stories) {
        std::map<int, std::size_t> perChapter;
        // A branch id divided by ten is its chapter. Ids 11, 12 and 21 put two branches in chapter
        // 1 and one in chapter 2, so the count is 2 and the cap 32 + 2 * 32 * 61 = 3936.
        for (const auto& b : story.branches) branches = std::max(branches, ++perChapter[b.id / 10]);
    }
    return kRecordHead + branches * kQuestionsPerBranch * kChoiceEntry;
}

// A chapter exists only through its branches: chapter 2 is known when some branch has an id from
// 20 to 29. The update requests use this to refuse a chapter the rules don't have.
bool chapterOfStory(const StoryRule& story, int chapter) {
    for (const auto& b : story.branches)
        if (b.id / 10 == chapter) return true;
    return false;
}

}  // namespace

// Fills the route table with one handler per request. Each write handler checks its parameters
// before it changes a record, so a refused request leaves nothing half written. The handlers run
// long after this function has returned, which is why they hold the local helpers and outcomes by
// value; `this` must outlive them. A handler that changes records has to be registered as
// Kind::Write. The rules must be loaded before this runs, because two parameter caps are worked
// out from them here.
void RequestHandler::addStoryRecordRoutes() {
    using Kind = Transaction::Kind;
    auto number = [](APIRequestFunc f) { return static_cast<int>(f); };
    const Outcome bad{APIError::WrongArguments, {}};
    const Outcome ok{APIError::NoError, {}};
    // The story a request names in its first parameter, when it has exactly `count` of them.
    auto storyOf = [this](const Request& r, std::size_t count) -> const StoryRule* {
        // Null stands for a wrong parameter count, an unreadable id and an unknown story alike;
        // the callers answer all three with WrongArguments. A non-null result also proves the
        // count, so a handler may index r.params up to `count` after testing it.
        if (r.params.size() != count) return nullptr;
        const auto id = r.intParam(0);
        return id ? rules_.story(*id) : nullptr;
    };

    // ---- branch-end records
    routes_[number(APIRequestFunc::UpdateFavorabilityRecord)] = {
        Kind::Write, [this, storyOf, bad, ok](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 2);
            // The whole text is read before the first branch is stored. A missing story and a text
            // that can't be read both end as nullopt, so the one test below covers them.
            const auto entries = story ? readFavourability(*story, r.params[1]) : std::nullopt;
            if (!entries) return bad;
            for (const auto& [branch, pairs] : *entries)
                story_.setFavourability(db, r.playerId, story->id, branch, pairs);
            return ok;
        }};
    routes_[number(APIRequestFunc::GetFavorabilityRecord)] = {
        Kind::Read, [this, storyOf, bad](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 1);
            if (!story) return bad;
            return {APIError::NoError, story_.favourability(db, r.playerId, story->id)};
        }};
    routes_[number(APIRequestFunc::UpdateWalletData)] = {
        Kind::Write, [this, bad, ok](Connection& db, const Request& r) -> Outcome {
            // The name is compared exactly. Any other name, or a count other than two, leaves the
            // story null and the request refused.
            const StoryRule* story = r.params.size() == 2 && r.params[0] == kMainStoryName
                                         ? rules_.story(StoryProgress::kMainStory)
                                         : nullptr;
            const auto entries = story ? readWallet(*story, r.params[1]) : std::nullopt;
            if (!entries) return bad;
            for (const auto& [branch, cash] : *entries)
                story_.setWallet(db, r.playerId, story->id, branch, cash);
            return ok;
        }};
    routes_[number(APIRequestFunc::GetWalletData)] = {
        Kind::Read, [this](Connection& db, const Request& r) -> Outcome {
            // The reply depends on the player alone: the wallet read back is the main story's, the
            // same one the update writes.
            return {APIError::NoError, story_.wallet(db, r.playerId, StoryProgress::kMainStory)};
        }};
    // Sets one fork counter: a resend sets the same value again.
    routes_[number(APIRequestFunc::UpdatePlayerDivergenceRecord)] = {
        Kind::Write, [this, bad, ok](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = rules_.story(StoryProgress::kMainStory);
            // The count is tested before r.params[0] is touched, and the story before it is
            // dereferenced.
            const auto fork =
                story && r.params.size() == 1 ? readForkValue(*story, r.params[0]) : std::nullopt;
            if (!fork) return bad;
            // Unlockable (x1) raised to unlocked (x2) is a fork unlock: owed until its 901 pays.
            const auto stored = story_.storedFork(db, r.playerId, story->id, fork->branch, fork->fork);
            // A fork with no record yet still has the value the rules give it. This lookup relies
            // on readForkValue having accepted only a branch and fork index that the rules hold,
            // since neither is tested again here.
            const int before = stored
                                   ? stored->value
                                   : story->branch(fork->branch)->forks[static_cast<std::size_t>(fork->fork)];
            // Must come before the owed test. On a resend the stored value is already x2, so
            // `owed` would come out false and the write below would drop the mark before the
            // unlock was paid for.
            if (stored && stored->owed && before == fork->value) return ok;  // a resend while owed
            // Going from 21 to 22 is owed: 21 ends in 1 and 22 is one more. Going from 22 to 23,
            // or from 21 straight to 23, is not.
            const bool owed = before % 10 == 1 && fork->value == before + 1;
            // The last argument carries the value from before the unlock, 21 in that case, and so
            // serves as the owed mark too; nullopt means nothing is owed.
            story_.setFork(db, r.playerId, story->id, fork->branch, fork->fork, fork->value,
                           owed ? std::optional<int>(before) : std::nullopt);
            return ok;
        }};
    routes_[number(APIRequestFunc::UpdateQuestionAnsCount)] = {
        Kind::Write, [this, storyOf, bad, ok](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 3);
            const auto chapter = r.intParam(1);
            // The answers are stored as the client sent them, so isChoiceText is the only check on
            // their form.
            if (!story || !chapter || !chapterOfStory(*story, *chapter) || !isChoiceText(r.params[2]))
                return bad;
            story_.setQuestionAnswers(db, r.playerId, story->id, *chapter, r.params[2]);
            return ok;
        }};
    // Set after the route is assigned, because the assignment replaces the whole entry, cap
    // included. The larger of the two values is kept, so a small set of rules can't lower the cap
    // the route already has.
    routes_[number(APIRequestFunc::UpdateFavorabilityRecord)].paramCap = std::max(
        routes_[number(APIRequestFunc::UpdateFavorabilityRecord)].paramCap, favourabilityCap(rules_.stories));
    routes_[number(APIRequestFunc::UpdateQuestionAnsCount)].paramCap = std::max(
        routes_[number(APIRequestFunc::UpdateQuestionAnsCount)].paramCap, choicesCap(rules_.stories));
    routes_[number(APIRequestFunc::GetDiamondQuestionRecord)] = {
        Kind::Read, [this, storyOf, bad](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 2);
            const auto chapter = r.intParam(1);
            // Unlike the update, the read takes any chapter number and leaves the reply for one
            // without answers to paidAnswers.
            if (!story || !chapter) return bad;
            return {APIError::NoError, story_.paidAnswers(db, r.playerId, story->id, *chapter)};
        }};
    // Recorded once: a repeat succeeds and records nothing.
    routes_[number(APIRequestFunc::PlayerGetAchievement)] = {
        Kind::Write, [this, storyOf, bad, ok](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 3);
            const auto type = r.intParam(1);
            const auto id = r.intParam(2);
            // Both numbers may be 0. Mind the order: the request sends type before id, while
            // recordAchievement takes id before type.
            if (!story || !type || !id || *type < 0 || *id < 0) return bad;
            story_.recordAchievement(db, r.playerId, story->id, *id, *type);
            return ok;
        }};
    routes_[number(APIRequestFunc::GetPlayerAchievementRecord)] = {
        Kind::Read, [this, storyOf, bad](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 1);
            if (!story) return bad;
            return {APIError::NoError, story_.achievements(db, r.playerId, story->id)};
        }};

    // ---- chapter-unlock records
    routes_[number(APIRequestFunc::AddUnlockStoryRecord)] = {
        Kind::Write, [this, storyOf, bad, ok](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 2);
            const auto chapter = r.intParam(1);
            if (!story || !chapter || !chapterOfStory(*story, *chapter)) return bad;
            story_.recordChapterUnlock(db, r.playerId, story->id, *chapter);
            return ok;
        }};
    routes_[number(APIRequestFunc::CheckPlayerUnlockStoryRecord)] = {
        Kind::Read, [this, storyOf, bad](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 2);
            const auto chapter = r.intParam(1);
            // Only the number's form matters for this read; whether the story has such a chapter
            // is tested when the unlock is recorded.
            if (!story || !chapter) return bad;
            return {APIError::NoError, story_.chapterUnlocked(db, r.playerId, story->id, *chapter)};
        }};
    routes_[number(APIRequestFunc::GetPlayerUnlockStoryRecord)] = {
        Kind::Read, [this, storyOf, bad](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 1);
            if (!story) return bad;
            return {APIError::NoError, joinIds(story_.unlockedChapters(db, r.playerId, story->id), "-1")};
        }};

    // ---- side stories
    // Unlocked without fragments once the main branch it needs is unlocked.
    auto unlockRefusal = [this](Connection& db, const Request& r, const SideStoryRule*& side) -> APIError {
        // Shared by the permission check and the unlock itself, so both apply the same conditions.
        // `side` is set on every path: it stays null just when the request is wrong, which lets
        // the caller tell that apart from a side story that is known but refused.
        const StoryRule* story = rules_.story(StoryProgress::kMainStory);
        const auto id = r.params.size() == 1 ? r.intParam(0) : std::nullopt;
        side = story && id ? story->sideStory(*id) : nullptr;
        if (!side) return APIError::WrongArguments;
        const auto state = SideStories::state(db, r.playerId, story->id, side->id);
        // Tested before the branch, so a side story already unlocked is reported as such whatever
        // the branch's state. A player with no record of it counts as not unlocked.
        if (state && state->unlocked == 1) return APIError::SideStoryUnlocked;
        if (!story_.branchUnlocked(db, r.playerId, story->id, side->branch))
            return APIError::SideStoryNotEnoughMinMainState;
        return APIError::NoError;
    };
    routes_[number(APIRequestFunc::CheckPlayerUnlockSideStoryPermission)] = {
        Kind::Read, [unlockRefusal](Connection& db, const Request& r) -> Outcome {
            const SideStoryRule* side = nullptr;
            const APIError refusal = unlockRefusal(db, r, side);
            // Only a wrong request gets an error code here. For a known side story the reply is
            // "0" when it may be unlocked and "1" when it may not, whichever the reason.
            if (!side) return {refusal, {}};
            return {APIError::NoError, refusal == APIError::NoError ? "0" : "1"};
        }};
    Route unlock{Kind::Write, [unlockRefusal, ok](Connection& db, const Request& r) -> Outcome {
                     const SideStoryRule* side = nullptr;
                     // The conditions are tested again within the write, since the player's
                     // records may have changed after an earlier permission check.
                     if (const APIError refusal = unlockRefusal(db, r, side); refusal != APIError::NoError)
                         return {refusal, {}};
                     // `side` can't be null here: NoError is returned only once a side story has
                     // been found.
                     SideStories::unlock(db, r.playerId, StoryProgress::kMainStory, side->id);
                     return ok;
                 }};
    unlock.tokened = true;  // a resend after a lost reply gets the first reply, not 1105
    // The route is copied into the table, so `tokened` has to be set before this line to take
    // effect.
    routes_[number(APIRequestFunc::PlayerUnlockSideStory)] = unlock;
    routes_[number(APIRequestFunc::CheckPlayerSideStoryRecord)] = {
        Kind::Read, [storyOf, bad](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 1);
            if (!story) return bad;
            return {APIError::NoError, joinIds(SideStories::unlocked(db, r.playerId, story->id), "-1")};
        }};
    // Every side story of the rules: side story ; its fragments ; unlocked ; finished.
    routes_[number(APIRequestFunc::GetSideStoryState)] = {
        Kind::Read, [storyOf, bad](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 1);
            if (!story) return bad;
            std::string out;
            // Runs over the rules rather than the stored records, so a side story the player has
            // no record of is listed too, with a default state. Side story 1 with 3 fragments,
            // unlocked but not finished, reads "1;3;1;0"; records are parted by "%".
            for (const auto& side : story->sideStories) {
                const auto state =
                    SideStories::state(db, r.playerId, story->id, side.id).value_or(SideStories::State{});
                out += (out.empty() ? "" : "%") + std::to_string(side.id) + ";" +
                       std::to_string(side.fragments) + ";" + std::to_string(state.unlocked) + ";" +
                       std::to_string(state.finished);
            }
            // A story without side stories answers "-1", so the reply is not empty.
            return {APIError::NoError, out.empty() ? "-1" : out};
        }};
    // A fragment found (side story, fragment from 1): recorded once; a repeat changes nothing.
    routes_[number(APIRequestFunc::PlayerGetSideStoryFragment)] = {
        Kind::Write, [this, bad, ok](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = rules_.story(StoryProgress::kMainStory);
            const auto sideId = r.params.size() == 2 ? r.intParam(0) : std::nullopt;
            const auto fragment = r.intParam(1);
            const SideStoryRule* side = story && sideId ? story->sideStory(*sideId) : nullptr;
            // Fragments count from 1 up to the number in the rules. A side story with 0 fragments
            // therefore refuses every one.
            if (!side || !fragment || *fragment < 1 || *fragment > side->fragments) return bad;
            std::vector<std::string> flags;
            // The flags are copied into strings of their own because `stored` is gone once this
            // statement ends.
            if (const auto stored = SideStories::fragmentFlags(db, r.playerId, story->id, side->id))
                for (auto flag : textfields::Split(*stored, ':')) flags.emplace_back(flag);
            // Only ever lengthens the list: it fills in flags for a first fragment, or when the
            // rules hold more fragments than the record. Longer records keep their extra flags. It
            // also makes the index below valid.
            if (flags.size() < static_cast<std::size_t>(side->fragments))
                flags.resize(static_cast<std::size_t>(side->fragments), "0");
            // With 3 fragments, nothing stored and fragment 2 found, the list goes from "0", "0",
            // "0" to the text "0:1:0".
            flags[static_cast<std::size_t>(*fragment - 1)] = "1";
            std::string text;
            for (const auto& flag : flags) text += (text.empty() ? "" : ":") + flag;
            SideStories::setFragmentFlags(db, r.playerId, story->id, side->id, text);
            return ok;
        }};
    routes_[number(APIRequestFunc::GetPlayerInfoSideStoryFragmentTotal)] = {
        Kind::Read, [storyOf, bad](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 1);
            if (!story) return bad;
            return {APIError::NoError, std::to_string(SideStories::fragmentTotal(db, r.playerId, story->id))};
        }};
    // The empty record of every side story of the story, made once.
    routes_[number(APIRequestFunc::InsertPlayerEmptySideStoryRecord)] = {
        Kind::Write, [storyOf, bad, ok](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 1);
            if (!story) return bad;
            // The rules decide which records are made, so the request needs to name only the
            // story.
            for (const auto& side : story->sideStories)
                SideStories::addEmpty(db, r.playerId, story->id, side.id);
            return ok;
        }};
}

}  // namespace server
