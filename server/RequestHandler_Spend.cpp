// Requests that spend or add currency for the story: currencies, branch unlocks and replays,
// revival, voice, paid answers, hidden keys, skip tickets and unlimited replay.
#include "server/RequestHandler.h"

#include "base/TextFields.h"

namespace server {

namespace {

constexpr int kAdUnlockLastBranch = 2;  // the only branches an advertisement may unlock

// Raises the story record's unlocked or current branch to `branchId` (never lowers it).
void raiseRecord(Connection& db, std::int64_t playerId, int storyId, const dbPlayerStoryRecord& record,
                 bool current, int branchId) {
    db.prepare(
          "INSERT OR IGNORE INTO story_records (player_id, story_id, current_branch, unlock_branch) VALUES "
          "(?, ?, ?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, record.CurrentChapter_ID)
        .bind(4, record.UnlockChapter_ID)
        .run();
    db.prepare(current ? "UPDATE story_records SET current_branch = max(current_branch, ?) WHERE player_id = "
                         "? AND story_id = ?"
                       : "UPDATE story_records SET unlock_branch = max(unlock_branch, ?) WHERE player_id = ? "
                         "AND story_id = ?")
        .bind(1, branchId)
        .bind(2, playerId)
        .bind(3, storyId)
        .run();
}

// The unlock record of a branch, and the story record raised to it.
void recordUnlock(Connection& db, std::int64_t playerId, int storyId, int branchId, bool voice,
                  const dbPlayerStoryRecord& record, std::int64_t now) {
    db.prepare(
          "INSERT INTO branch_unlocks (player_id, story_id, branch_id, voice, unlocked_at) VALUES (?, ?, ?, "
          "?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, branchId)
        .bind(4, std::int64_t{voice ? 1 : 0})
        .bind(5, gameDateTime(now))
        .run();
    raiseRecord(db, playerId, storyId, record, false, branchId);
}

// Voice bought for a branch already unlocked; a branch that the story record alone unlocks gets
// its unlock record here.
void recordVoice(Connection& db, std::int64_t playerId, int storyId, int branchId, std::int64_t now) {
    db.prepare(
          "INSERT INTO branch_unlocks (player_id, story_id, branch_id, voice, unlocked_at) VALUES (?, ?, ?, 1, "
          "?) ON CONFLICT (player_id, story_id, branch_id) DO UPDATE SET voice = 1")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, branchId)
        .bind(4, gameDateTime(now))
        .run();
}

bool owesFork(Connection& db, std::int64_t playerId, int storyId, int branchId) {
    auto query = db.prepare(
        "SELECT 1 FROM divergence WHERE player_id = ? AND story_id = ? AND branch_id = ? AND owed_from IS NOT "
        "NULL");
    query.bind(1, playerId).bind(2, storyId).bind(3, branchId);
    return query.step();
}

// Settles the branch's owed forks: paid (kept as raised) or taken back to the value they had.
void settleForks(Connection& db, std::int64_t playerId, int storyId, int branchId, bool paid) {
    db.prepare(paid ? "UPDATE divergence SET owed_from = NULL WHERE player_id = ? AND story_id = ? AND branch_id "
                      "= ? AND owed_from IS NOT NULL"
                    : "UPDATE divergence SET value = owed_from, owed_from = NULL WHERE player_id = ? AND "
                      "story_id = ? AND branch_id = ? AND owed_from IS NOT NULL")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, branchId)
        .run();
}

}  // namespace

void RequestHandler::addSpendRoutes() {
    using Kind = Transaction::Kind;
    auto number = [](APIRequestFunc f) { return static_cast<int>(f); };
    const Outcome badArguments{APIError::WrongArguments, {}};
    const Outcome ok{APIError::NoError, {}};
    // A branch beyond the one that follows the record's highest unlocked branch.
    const Outcome notReached{APIError::ConditionNotClear, {}};
    const EconomyRules& economy = rules_.economy;
    auto paidRoute = [](Handler run) { return Route{Kind::Write, std::move(run), true, true}; };

    // The client cannot grant itself diamonds: purchases reach the server from the store.
    routes_[number(APIRequestFunc::AddDiamond)] = {Kind::Read,
                                                   [ok](Connection&, const Request&) { return ok; }};

    // Adds only the keys a hidden key just taken (1004) still owes, at most the amount asked.
    routes_[number(APIRequestFunc::AddKey)] = paidRoute([this, badArguments, ok](
                                                            Connection& db, const Request& r) -> Outcome {
        const auto amount = r.intParam(0);
        if (!amount || *amount < 1) return badArguments;
        auto owed = db.prepare(
            "SELECT rowid, owed FROM hidden_keys WHERE player_id = ? AND owed > 0 ORDER BY taken_at DESC, "
            "rowid DESC LIMIT 1");
        owed.bind(1, r.playerId);
        if (!owed.step()) return ok;
        const std::int64_t row = owed.integer(0);
        const std::int64_t keys = std::min<std::int64_t>(owed.integer(1), *amount);
        if (const auto e = economy_.add(db, r.playerId, Currency::Key, keys, 0, r.number);
            e != APIError::NoError)
            return {e, {}};
        db.prepare("UPDATE hidden_keys SET owed = owed - ? WHERE rowid = ?").bind(1, keys).bind(2, row).run();
        return ok;
    });

    for (auto [func, currency] : {std::pair{APIRequestFunc::UseDiamond, Currency::Diamond},
                                  std::pair{APIRequestFunc::UseKey, Currency::Key}})
        routes_[number(func)] =
            paidRoute([this, badArguments, currency](Connection& db, const Request& r) -> Outcome {
                const auto amount = r.intParam(0);
                if (!amount || *amount < 1) return badArguments;
                return {economy_.spend(db, r.playerId, currency, *amount, r.number), {}};
            });

    // Unlock (901) and replay (915) of a branch: story, branch, voice flag.
    auto branchSpend = [this, badArguments, notReached, ok](bool replay) {
        return [this, badArguments, notReached, ok, replay](Connection& db, const Request& r) -> Outcome {
            const auto storyId = r.intParam(0);
            const auto branchId = r.intParam(1);
            const auto voice = r.intParam(2);
            if (!storyId || !branchId || !voice || (*voice != 0 && *voice != 1)) return badArguments;
            const StoryRule* story = rules_.story(*storyId);
            const BranchRule* branch = story ? story->branch(*branchId) : nullptr;
            const auto record = story_.record(db, r.playerId, *storyId);
            if (!branch || !record) return badArguments;
            if (!story_.branchReached(db, r.playerId, *storyId, *branchId)) return notReached;
            const bool unlocked = story_.branchUnlocked(db, r.playerId, *storyId, *branchId);
            if (replay && !unlocked) return badArguments;
            // An unlock pays for the forks of its branch raised since (919): one charge for them.
            const bool fork = !replay && owesFork(db, r.playerId, *storyId, *branchId);
            const auto price =
                story_.branchCharge(db, r.playerId, *storyId, *branch, replay, *voice == 1, fork);
            if (!price) return ok;
            const bool upgrade = !replay && unlocked && !fork;
            if (const auto e = economy_.spend(db, r.playerId, Currency::Key, *price, r.number);
                e != APIError::NoError) {
                if (!fork) return {e, {}};
                settleForks(db, r.playerId, *storyId, *branchId, false);
                return {e, {}, true};
            }
            if (fork) settleForks(db, r.playerId, *storyId, *branchId, true);
            if (!replay && !unlocked)
                recordUnlock(db, r.playerId, *storyId, *branchId, *voice == 1, *record, clock_.now());
            else if (upgrade || (fork && *voice))
                recordVoice(db, r.playerId, *storyId, *branchId, clock_.now());
            return ok;
        };
    };
    routes_[number(APIRequestFunc::PlayerUnlockNewStory)] = paidRoute(branchSpend(false));
    routes_[number(APIRequestFunc::PlayerReplayKey)] = paidRoute(branchSpend(true));

    routes_[number(APIRequestFunc::PlayerUnlockNewStoryWithAds)] =
        paidRoute([this, badArguments, ok](Connection& db, const Request& r) -> Outcome {
            const auto storyId = r.intParam(0);
            const auto branchId = r.intParam(1);
            if (!storyId || !branchId || *storyId != StoryProgress::kMainStory ||
                *branchId > kAdUnlockLastBranch)
                return badArguments;
            const StoryRule* story = rules_.story(*storyId);
            const auto record = story_.record(db, r.playerId, *storyId);
            if (!story || !story->branch(*branchId) || !record) return badArguments;
            if (story_.branchUnlocked(db, r.playerId, *storyId, *branchId)) return ok;
            recordUnlock(db, r.playerId, *storyId, *branchId, false, *record, clock_.now());
            return ok;
        });

    routes_[number(APIRequestFunc::PlayerFinishStory)] = {
        Kind::Write, [this, badArguments, notReached, ok](Connection& db, const Request& r) -> Outcome {
            const auto storyId = r.intParam(0);
            const auto branchId = r.intParam(1);
            const StoryRule* story = storyId ? rules_.story(*storyId) : nullptr;
            const auto record = story ? story_.record(db, r.playerId, *storyId) : std::nullopt;
            if (!branchId || !record || !story->branch(*branchId)) return badArguments;
            if (!story_.branchReached(db, r.playerId, *storyId, *branchId)) return notReached;
            if (!story_.branchUnlocked(db, r.playerId, *storyId, *branchId)) return badArguments;
            raiseRecord(db, r.playerId, *storyId, *record, true, *branchId);
            return ok;
        }};

    for (auto [func, currency, price] :
         {std::tuple{APIRequestFunc::PlayerRevivalDiamond, Currency::Diamond, economy.revivalDiamonds},
          std::tuple{APIRequestFunc::EnableVoiceInPlaying, Currency::Key, economy.voiceInPlayKeys},
          std::tuple{APIRequestFunc::PlayerUseChapterSkipTicket, Currency::SkipTicket,
                     economy.skipTicketsPerSkip}})
        routes_[number(func)] =
            paidRoute([this, currency, price](Connection& db, const Request& r) -> Outcome {
                return {economy_.spend(db, r.playerId, currency, price, r.number), {}};
            });

    // A paid answer: chapter, then "part_answer". Bought once; asking again charges nothing.
    routes_[number(APIRequestFunc::UpdateDiamondQuestionRecord)] =
        paidRoute([this, badArguments, ok, &economy](Connection& db, const Request& r) -> Outcome {
            const auto chapter = r.intParam(0);
            if (!chapter || r.params.size() != 2) return badArguments;
            const auto pair = textfields::Split(*r.param(1), '_');
            if (pair.size() != 2) return badArguments;
            const auto part = textfields::ReadInt(pair[0]);
            const auto answer = textfields::ReadInt(pair[1]);
            if (!part || !answer) return badArguments;
            const PaidAnswerRule* rule = economy.paidAnswer(*chapter, *part, *answer);
            if (!rule) return badArguments;
            auto paid = db.prepare(
                "SELECT 1 FROM paid_answers WHERE player_id = ? AND story_id = ? AND chapter_id = ? AND "
                "chat_part = ? AND answer = ?");
            paid.bind(1, r.playerId)
                .bind(2, StoryProgress::kMainStory)
                .bind(3, *chapter)
                .bind(4, *part)
                .bind(5, *answer);
            if (paid.step()) return ok;
            if (const auto e = economy_.spend(db, r.playerId, Currency::Diamond, rule->diamonds, r.number);
                e != APIError::NoError)
                return {e, {}};
            db.prepare(
                  "INSERT INTO paid_answers (player_id, story_id, chapter_id, chat_part, answer) VALUES (?, "
                  "?, ?, ?, ?)")
                .bind(1, r.playerId)
                .bind(2, StoryProgress::kMainStory)
                .bind(3, *chapter)
                .bind(4, *part)
                .bind(5, *answer)
                .run();
            return ok;
        });

    // Hidden keys: story, chapter, key id. Taking one records the keys the following 801 may add.
    auto hiddenKey = [this, &economy](Connection& db, const Request& r, bool& taken) -> const HiddenKeyRule* {
        const auto storyId = r.intParam(0);
        const auto chapter = r.intParam(1);
        const auto keyId = r.intParam(2);
        if (!storyId || !chapter || !keyId || !rules_.story(*storyId)) return nullptr;
        const HiddenKeyRule* rule = economy.hiddenKey(*chapter, *keyId);
        auto query = db.prepare(
            "SELECT 1 FROM hidden_keys WHERE player_id = ? AND story_id = ? AND chapter_id = ? AND key_id = "
            "?");
        query.bind(1, r.playerId).bind(2, *storyId).bind(3, *chapter).bind(4, *keyId);
        taken = query.step();
        return rule;
    };
    routes_[number(APIRequestFunc::GetPlayerChaprerFreeKeyRecord)] = {
        Kind::Read, [hiddenKey, badArguments](Connection& db, const Request& r) -> Outcome {
            bool taken = false;
            if (!hiddenKey(db, r, taken)) return badArguments;
            return {APIError::NoError, taken ? "1" : "0"};
        }};
    routes_[number(APIRequestFunc::PlayerGetChapterFreeKey)] =
        paidRoute([this, hiddenKey, badArguments, ok, &economy](Connection& db, const Request& r) -> Outcome {
            bool taken = false;
            const HiddenKeyRule* rule = hiddenKey(db, r, taken);
            if (!rule || taken) return badArguments;
            db.prepare(
                  "INSERT INTO hidden_keys (player_id, story_id, chapter_id, key_id, owed, taken_at) VALUES "
                  "(?, ?, ?, ?, ?, ?)")
                .bind(1, r.playerId)
                .bind(2, *r.intParam(0))
                .bind(3, rule->chapter)
                .bind(4, rule->keyId)
                .bind(5, economy.keysOfHiddenKey(*rule))
                .bind(6, clock_.now())
                .run();
            return ok;
        });

    routes_[number(APIRequestFunc::UpdateAdsClickCount)] = {
        Kind::Write, [badArguments, ok](Connection& db, const Request& r) -> Outcome {
            const auto ad = r.intParam(0);
            if (!ad || r.params.size() != 1) return badArguments;
            db.prepare(
                  "INSERT INTO ad_clicks (player_id, ad_id, clicks) VALUES (?, ?, 1) "
                  "ON CONFLICT (player_id, ad_id) DO UPDATE SET clicks = clicks + 1")
                .bind(1, r.playerId)
                .bind(2, *ad)
                .run();
            return ok;
        }};

    routes_[number(APIRequestFunc::UpdatePlayerUnlimitReplayPackage)] =
        paidRoute([this, badArguments, ok, &economy](Connection& db, const Request& r) -> Outcome {
            const auto chapter = r.intParam(0);
            const auto price =
                chapter ? economy.unlimitedReplayKeys.find(*chapter) : economy.unlimitedReplayKeys.end();
            if (price == economy.unlimitedReplayKeys.end()) return badArguments;
            if (!story_.mainStoryEnded(db, r.playerId)) return {APIError::PlayerNotEnding, {}};
            if (story_.ownsUnlimitedReplay(db, r.playerId, StoryProgress::kMainStory, *chapter))
                return {APIError::PlayerAlreadyUnlockTheChapterUnlimitPackage, {}};
            // The game offers it only to the keys alone: the free key is not spent on it.
            if (const auto e = economy_.spend(db, r.playerId, Currency::Key, price->second, r.number, false);
                e != APIError::NoError)
                return {e, {}};
            db.prepare(
                  "INSERT INTO unlimited_replays (player_id, story_id, chapter_id, unlocked_at) VALUES (?, "
                  "?, ?, ?)")
                .bind(1, r.playerId)
                .bind(2, StoryProgress::kMainStory)
                .bind(3, *chapter)
                .bind(4, clock_.now())
                .run();
            return ok;
        });
    routes_[number(APIRequestFunc::GetPlayerUnlimitReplayPackage)] = {
        Kind::Read, [](Connection& db, const Request& r) -> Outcome {
            auto query = db.prepare(
                "SELECT chapter_id FROM unlimited_replays WHERE player_id = ? AND story_id = ? ORDER BY "
                "chapter_id");
            query.bind(1, r.playerId).bind(2, StoryProgress::kMainStory);
            std::string out;
            while (query.step()) {
                if (!out.empty()) out += ';';
                out += std::to_string(query.integer(0));
            }
            return {APIError::NoError, out.empty() ? "-1" : out};
        }};
    routes_[number(APIRequestFunc::GetUnlimitReplayPackage_KeyState)] = {
        Kind::Read, [&economy](Connection&, const Request&) -> Outcome {
            std::string out;
            for (const auto& [chapter, keys] : economy.unlimitedReplayKeys) {
                if (!out.empty()) out += '%';
                out += std::to_string(chapter);
                out += ';';
                out += std::to_string(keys);
            }
            return {APIError::NoError, out};
        }};
}

}  // namespace server
