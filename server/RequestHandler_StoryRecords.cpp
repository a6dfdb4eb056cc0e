// Requests of the story records: favourability, wallet, forks, chosen answers and achievements
// written at a branch end and read back; side stories; chapter-unlock records.
#include "server/RequestHandler.h"
#include "server/StoryRecordTexts.h"

#include <vector>

#include "base/TextFields.h"

namespace server {

namespace {

constexpr std::string_view kMainStoryName = "StoryOne";

// How many fragments the flags text ("1"/"0" per fragment joined by ":") holds, in SQL.
constexpr std::string_view kFragmentCount = "(length(f.flags) - length(replace(f.flags, '1', '')))";

bool chapterOfStory(const StoryRule& story, int chapter) {
    for (const auto& b : story.branches)
        if (b.id / 10 == chapter) return true;
    return false;
}

// The first column of every row joined by ";"; "-1" when there is none.
std::string joinNumbers(Statement& query) {
    std::string out;
    while (query.step()) out += (out.empty() ? "" : ";") + std::to_string(query.integer(0));
    return out.empty() ? "-1" : out;
}

}  // namespace

void RequestHandler::addStoryRecordRoutes() {
    using Kind = Transaction::Kind;
    auto number = [](APIRequestFunc f) { return static_cast<int>(f); };
    const Outcome bad{APIError::WrongArguments, {}};
    const Outcome ok{APIError::NoError, {}};
    // The story a request names in its first parameter, when it has exactly `count` of them.
    auto storyOf = [this](const Request& r, std::size_t count) -> const StoryRule* {
        if (r.params.size() != count) return nullptr;
        const auto id = r.intParam(0);
        return id ? rules_.story(*id) : nullptr;
    };

    // ---- branch-end records
    routes_[number(APIRequestFunc::UpdateFavorabilityRecord)] = {
        Kind::Write, [storyOf, bad, ok](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 2);
            const auto entries = story ? readFavourability(*story, r.params[1]) : std::nullopt;
            if (!entries) return bad;
            for (const auto& [branch, pairs] : *entries)
                db.prepare(
                      "INSERT OR REPLACE INTO favourability (player_id, story_id, branch_id, pairs) VALUES "
                      "(?, ?, ?, ?)")
                    .bind(1, r.playerId)
                    .bind(2, story->id)
                    .bind(3, branch)
                    .bind(4, pairs)
                    .run();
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
            const StoryRule* story = r.params.size() == 2 && r.params[0] == kMainStoryName
                                         ? rules_.story(StoryProgress::kMainStory)
                                         : nullptr;
            const auto entries = story ? readWallet(*story, r.params[1]) : std::nullopt;
            if (!entries) return bad;
            for (const auto& [branch, cash] : *entries)
                db.prepare(
                      "INSERT OR REPLACE INTO wallets (player_id, story_id, branch_id, cash) VALUES (?, ?, "
                      "?, ?)")
                    .bind(1, r.playerId)
                    .bind(2, story->id)
                    .bind(3, branch)
                    .bind(4, cash)
                    .run();
            return ok;
        }};
    routes_[number(APIRequestFunc::GetWalletData)] = {
        Kind::Read, [this](Connection& db, const Request& r) -> Outcome {
            return {APIError::NoError, story_.wallet(db, r.playerId, StoryProgress::kMainStory)};
        }};
    // Sets one fork counter: a resend sets the same value again.
    routes_[number(APIRequestFunc::UpdatePlayerDivergenceRecord)] = {
        Kind::Write, [this, bad, ok](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = rules_.story(StoryProgress::kMainStory);
            const auto fork =
                story && r.params.size() == 1 ? readForkValue(*story, r.params[0]) : std::nullopt;
            if (!fork) return bad;
            // Unlockable (x1) raised to unlocked (x2) is a fork unlock: owed until its 901 pays.
            auto stored = db.prepare(
                "SELECT value, coalesce(owed_from, -1) FROM divergence WHERE player_id = ? AND story_id = ? AND branch_id = ? "
                "AND fork_index = ?");
            stored.bind(1, r.playerId).bind(2, story->id).bind(3, fork->branch).bind(4, fork->fork);
            const bool known = stored.step();
            const int before = known ? static_cast<int>(stored.integer(0))
                                     : story->branch(fork->branch)->forks[static_cast<std::size_t>(fork->fork)];
            if (known && stored.integer(1) >= 0 && before == fork->value) return ok;  // a resend while owed
            const bool owed = before % 10 == 1 && fork->value == before + 1;
            auto write = db.prepare(
                "INSERT OR REPLACE INTO divergence (player_id, story_id, branch_id, fork_index, value, owed_from) "
                "VALUES (?, ?, ?, ?, ?, ?)");
            write.bind(1, r.playerId).bind(2, story->id).bind(3, fork->branch).bind(4, fork->fork).bind(5, fork->value);
            if (owed) write.bind(6, static_cast<std::int64_t>(before));
            write.run();
            return ok;
        }};
    routes_[number(APIRequestFunc::UpdateQuestionAnsCount)] = {
        Kind::Write, [storyOf, bad, ok](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 3);
            const auto chapter = r.intParam(1);
            if (!story || !chapter || !chapterOfStory(*story, *chapter) || !isChoiceText(r.params[2]))
                return bad;
            db.prepare(
                  "INSERT OR REPLACE INTO question_answers (player_id, story_id, chapter_id, choices) VALUES "
                  "(?, ?, ?, ?)")
                .bind(1, r.playerId)
                .bind(2, story->id)
                .bind(3, *chapter)
                .bind(4, r.params[2])
                .run();
            return ok;
        }};
    routes_[number(APIRequestFunc::GetDiamondQuestionRecord)] = {
        Kind::Read, [this, storyOf, bad](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 2);
            const auto chapter = r.intParam(1);
            if (!story || !chapter) return bad;
            return {APIError::NoError, story_.paidAnswers(db, r.playerId, story->id, *chapter)};
        }};
    // Recorded once: a repeat succeeds and records nothing.
    routes_[number(APIRequestFunc::PlayerGetAchievement)] = {
        Kind::Write, [storyOf, bad, ok](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 3);
            const auto type = r.intParam(1);
            const auto id = r.intParam(2);
            if (!story || !type || !id || *type < 0 || *id < 0) return bad;
            db.prepare(
                  "INSERT OR IGNORE INTO achievements (player_id, story_id, achievement_id, type) VALUES (?, "
                  "?, ?, ?)")
                .bind(1, r.playerId)
                .bind(2, story->id)
                .bind(3, *id)
                .bind(4, *type)
                .run();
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
        Kind::Write, [storyOf, bad, ok](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 2);
            const auto chapter = r.intParam(1);
            if (!story || !chapter || !chapterOfStory(*story, *chapter)) return bad;
            db.prepare(
                  "INSERT OR IGNORE INTO chapter_unlock_records (player_id, story_id, chapter_id) VALUES (?, "
                  "?, ?)")
                .bind(1, r.playerId)
                .bind(2, story->id)
                .bind(3, *chapter)
                .run();
            return ok;
        }};
    routes_[number(APIRequestFunc::CheckPlayerUnlockStoryRecord)] = {
        Kind::Read, [this, storyOf, bad](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 2);
            const auto chapter = r.intParam(1);
            if (!story || !chapter) return bad;
            return {APIError::NoError, story_.chapterUnlocked(db, r.playerId, story->id, *chapter)};
        }};
    routes_[number(APIRequestFunc::GetPlayerUnlockStoryRecord)] = {
        Kind::Read, [storyOf, bad](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 1);
            if (!story) return bad;
            auto query = db.prepare(
                "SELECT branch_id / 10 AS c FROM branch_unlocks WHERE player_id = ?1 AND story_id = ?2 UNION "
                "SELECT chapter_id FROM chapter_unlock_records WHERE player_id = ?1 AND story_id = ?2 ORDER "
                "BY c");
            query.bind(1, r.playerId).bind(2, story->id);
            return {APIError::NoError, joinNumbers(query)};
        }};

    // ---- side stories
    // Unlocked without fragments once the main branch it needs is unlocked.
    auto unlockRefusal = [this](Connection& db, const Request& r, const SideStoryRule*& side) -> APIError {
        const StoryRule* story = rules_.story(StoryProgress::kMainStory);
        const auto id = r.params.size() == 1 ? r.intParam(0) : std::nullopt;
        side = story && id ? story->sideStory(*id) : nullptr;
        if (!side) return APIError::WrongArguments;
        auto query = db.prepare(
            "SELECT unlocked FROM side_stories WHERE player_id = ? AND story_id = ? AND side_story_id = ?");
        query.bind(1, r.playerId).bind(2, story->id).bind(3, side->id);
        if (query.step() && query.integer(0) == 1) return APIError::SideStoryUnlocked;
        if (!story_.branchUnlocked(db, r.playerId, story->id, side->branch))
            return APIError::SideStoryNotEnoughMinMainState;
        return APIError::NoError;
    };
    routes_[number(APIRequestFunc::CheckPlayerUnlockSideStoryPermission)] = {
        Kind::Read, [unlockRefusal](Connection& db, const Request& r) -> Outcome {
            const SideStoryRule* side = nullptr;
            const APIError refusal = unlockRefusal(db, r, side);
            if (!side) return {refusal, {}};
            return {APIError::NoError, refusal == APIError::NoError ? "0" : "1"};
        }};
    Route unlock{Kind::Write, [unlockRefusal, ok](Connection& db, const Request& r) -> Outcome {
                     const SideStoryRule* side = nullptr;
                     if (const APIError refusal = unlockRefusal(db, r, side); refusal != APIError::NoError)
                         return {refusal, {}};
                     db.prepare(
                           "INSERT INTO side_stories (player_id, story_id, side_story_id, unlocked) VALUES "
                           "(?, ?, ?, 1) "
                           "ON CONFLICT (player_id, story_id, side_story_id) DO UPDATE SET unlocked = 1")
                         .bind(1, r.playerId)
                         .bind(2, StoryProgress::kMainStory)
                         .bind(3, side->id)
                         .run();
                     return ok;
                 }};
    unlock.tokened = true;  // a resend after a lost reply gets the first reply, not 1105
    routes_[number(APIRequestFunc::PlayerUnlockSideStory)] = unlock;
    routes_[number(APIRequestFunc::CheckPlayerSideStoryRecord)] = {
        Kind::Read, [storyOf, bad](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 1);
            if (!story) return bad;
            auto query = db.prepare(
                "SELECT side_story_id FROM side_stories WHERE player_id = ? AND story_id = ? AND unlocked = "
                "1 "
                "ORDER BY side_story_id");
            query.bind(1, r.playerId).bind(2, story->id);
            return {APIError::NoError, joinNumbers(query)};
        }};
    // Every side story of the rules: side story ; its fragments ; unlocked ; finished.
    routes_[number(APIRequestFunc::GetSideStoryState)] = {
        Kind::Read, [storyOf, bad](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 1);
            if (!story) return bad;
            std::string out;
            for (const auto& side : story->sideStories) {
                auto query = db.prepare(
                    "SELECT unlocked, finished FROM side_stories WHERE player_id = ? AND story_id = ? AND "
                    "side_story_id = ?");
                query.bind(1, r.playerId).bind(2, story->id).bind(3, side.id);
                const bool stored = query.step();
                out += (out.empty() ? "" : "%") + std::to_string(side.id) + ";" + std::to_string(side.fragments) +
                       ";" + std::to_string(stored ? query.integer(0) : 0) + ";" +
                       std::to_string(stored ? query.integer(1) : 0);
            }
            return {APIError::NoError, out.empty() ? "-1" : out};
        }};
    // A fragment found (side story, fragment from 1): recorded once; a repeat changes nothing.
    routes_[number(APIRequestFunc::PlayerGetSideStoryFragment)] = {
        Kind::Write, [this, bad, ok](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = rules_.story(StoryProgress::kMainStory);
            const auto sideId = r.params.size() == 2 ? r.intParam(0) : std::nullopt;
            const auto fragment = r.intParam(1);
            const SideStoryRule* side = story && sideId ? story->sideStory(*sideId) : nullptr;
            if (!side || !fragment || *fragment < 1 || *fragment > side->fragments) return bad;
            auto query = db.prepare(
                "SELECT flags FROM side_story_fragments WHERE player_id = ? AND story_id = ? AND side_story_id = ?");
            query.bind(1, r.playerId).bind(2, story->id).bind(3, side->id);
            std::vector<std::string> flags;
            if (query.step()) {
                const std::string stored = query.text(0);  // the views below point into it
                for (auto flag : textfields::Split(stored, ':')) flags.emplace_back(flag);
            }
            if (flags.size() < static_cast<std::size_t>(side->fragments))
                flags.resize(static_cast<std::size_t>(side->fragments), "0");
            flags[static_cast<std::size_t>(*fragment - 1)] = "1";
            std::string text;
            for (const auto& flag : flags) text += (text.empty() ? "" : ":") + flag;
            db.prepare(
                  "INSERT OR REPLACE INTO side_story_fragments (player_id, story_id, side_story_id, flags) VALUES "
                  "(?, ?, ?, ?)")
                .bind(1, r.playerId)
                .bind(2, story->id)
                .bind(3, side->id)
                .bind(4, text)
                .run();
            return ok;
        }};
    routes_[number(APIRequestFunc::GetPlayerInfoSideStoryFragmentTotal)] = {
        Kind::Read, [storyOf, bad](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 1);
            if (!story) return bad;
            auto query =
                db.prepare("SELECT coalesce(sum(" + std::string(kFragmentCount) +
                           "), 0) FROM side_story_fragments f WHERE f.player_id = ? AND f.story_id = ?");
            query.bind(1, r.playerId).bind(2, story->id);
            return {APIError::NoError, std::to_string(query.step() ? query.integer(0) : 0)};
        }};
    // The empty record of every side story of the story, made once.
    routes_[number(APIRequestFunc::InsertPlayerEmptySideStoryRecord)] = {
        Kind::Write, [storyOf, bad, ok](Connection& db, const Request& r) -> Outcome {
            const StoryRule* story = storyOf(r, 1);
            if (!story) return bad;
            for (const auto& side : story->sideStories)
                db.prepare(
                      "INSERT OR IGNORE INTO side_stories (player_id, story_id, side_story_id) VALUES (?, ?, "
                      "?)")
                    .bind(1, r.playerId)
                    .bind(2, story->id)
                    .bind(3, side.id)
                    .run();
            return ok;
        }};
}

}  // namespace server
