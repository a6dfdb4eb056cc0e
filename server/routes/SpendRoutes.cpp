// Requests that spend or add currency for the story: currencies, branch unlocks and replays,
// revival, voice, paid answers, hidden keys, skip tickets and unlimited replay.
#include "base/TextFields.h"
#include "server/HiddenKeys.h"
#include "server/RecordTexts.h"
#include "server/Rewards.h"
#include "server/routes/Routes.h"
#include "server/story/BranchUnlocks.h"
#include "server/story/Forks.h"
#include "server/story/PaidAnswers.h"
#include "server/story/UnlimitedReplays.h"

namespace server::routes {

namespace {

constexpr int kAdUnlockLastBranch = 2;  // the only branches an advertisement may unlock

// A branch beyond the one that follows the record's highest unlocked branch.
Outcome notReached() { return refuse(APIError::ConditionNotClear); }

// One amount from the first parameter, at least 1, taken from the balance.
Outcome spendAmount(RouteContext& c, Connection& db, const Request& r, Currency currency) {
    const auto amount = r.intParam(0);
    if (!amount || *amount < 1) return badArguments();
    return outcomeOf(c.economy.spend(db, r.playerId, currency, *amount, r.number));
}

Outcome spendPrice(RouteContext& c, Connection& db, const Request& r, Currency currency, std::int64_t price) {
    return outcomeOf(c.economy.spend(db, r.playerId, currency, price, r.number));
}

// Unlock (901) and replay (915) of a branch: story, branch, voice flag.
Outcome branchSpend(RouteContext& c, Connection& db, const Request& r, bool replay) {
    const auto storyId = r.intParam(0);
    const auto branchId = r.intParam(1);
    const auto voice = r.intParam(2);
    if (!storyId || !branchId || !voice || (*voice != 0 && *voice != 1)) return badArguments();
    const StoryRule* story = c.rules.story(*storyId);
    const BranchRule* branch = story ? story->branch(*branchId) : nullptr;
    const auto record = c.story.records().record(db, r.playerId, *storyId);
    if (!branch || !record) return badArguments();
    if (!c.story.records().branchReached(db, r.playerId, *storyId, *branchId)) return notReached();
    const bool unlocked = c.story.branchUnlocked(db, r.playerId, *storyId, *branchId);
    if (replay && !unlocked) return badArguments();
    // An unlock pays for the forks of its branch raised since (919): one charge for them.
    const bool fork = !replay && Forks::owed(db, r.playerId, *storyId, *branchId);
    const auto price = c.story.branchCharge(db, r.playerId, *storyId, *branch, replay, *voice == 1, fork);
    if (!price) return answer();
    const bool upgrade = !replay && unlocked && !fork;
    if (const auto e = c.economy.spend(db, r.playerId, Currency::Key, *price, r.number);
        e != APIError::NoError) {
        if (!fork) return refuse(e);
        Forks::settle(db, r.playerId, *storyId, *branchId, false);
        return {e, {}, true};
    }
    if (fork) Forks::settle(db, r.playerId, *storyId, *branchId, true);
    if (!replay && !unlocked)
        c.story.recordUnlock(db, r.playerId, *storyId, *branchId, *voice == 1, *record, c.clock.now());
    else if (upgrade || (fork && *voice))
        BranchUnlocks::addVoice(db, r.playerId, *storyId, *branchId, c.clock.now());
    return answer();
}

// Hidden keys: story, chapter, key id. Nothing for an unknown story or key; `taken`, whether the
// player has it.
const HiddenKeyRule* hiddenKey(RouteContext& c, Connection& db, const Request& r, bool& taken) {
    const auto storyId = r.intParam(0);
    const auto chapter = r.intParam(1);
    const auto keyId = r.intParam(2);
    if (!storyId || !chapter || !keyId || !c.rules.story(*storyId)) return nullptr;
    const HiddenKeyRule* rule = c.rules.economy.hiddenKey(*chapter, *keyId);
    taken = HiddenKeys::taken(db, r.playerId, *storyId, *chapter, *keyId);
    return rule;
}

}  // namespace

// The client cannot grant itself diamonds: purchases reach the server from the store.
Outcome refuseDiamondGrant(RouteContext&, Connection&, const Request&) { return answer(); }

// Adds only the keys a hidden key just taken (1004) still owes, at most the amount asked.
Outcome addOwedKeys(RouteContext& c, Connection& db, const Request& r) {
    const auto amount = r.intParam(0);
    if (!amount || *amount < 1) return badArguments();
    const auto owed = HiddenKeys::latestOwed(db, r.playerId);
    if (!owed) return answer();
    const std::int64_t keys = std::min<std::int64_t>(owed->keys, *amount);
    if (const auto e = c.economy.add(db, r.playerId, Currency::Key, keys, 0, r.number);
        e != APIError::NoError)
        return refuse(e);
    HiddenKeys::payOwed(db, *owed, keys);
    return answer();
}

Outcome spendDiamonds(RouteContext& c, Connection& db, const Request& r) {
    return spendAmount(c, db, r, Currency::Diamond);
}

Outcome spendKeys(RouteContext& c, Connection& db, const Request& r) {
    return spendAmount(c, db, r, Currency::Key);
}

Outcome unlockBranch(RouteContext& c, Connection& db, const Request& r) {
    return branchSpend(c, db, r, false);
}

Outcome replayBranch(RouteContext& c, Connection& db, const Request& r) {
    return branchSpend(c, db, r, true);
}

// Story and branch: one of the main story's first branches, unlocked without voice for free.
Outcome unlockBranchWithAd(RouteContext& c, Connection& db, const Request& r) {
    const auto storyId = r.intParam(0);
    const auto branchId = r.intParam(1);
    if (!storyId || !branchId || *storyId != StoryProgress::kMainStory || *branchId > kAdUnlockLastBranch)
        return badArguments();
    const StoryRule* story = c.rules.story(*storyId);
    const auto record = c.story.records().record(db, r.playerId, *storyId);
    if (!story || !story->branch(*branchId) || !record) return badArguments();
    if (c.story.branchUnlocked(db, r.playerId, *storyId, *branchId)) return answer();
    c.story.recordUnlock(db, r.playerId, *storyId, *branchId, false, *record, c.clock.now());
    return answer();
}

// Story and branch: the record's current branch raised to an unlocked branch played to its end.
Outcome finishBranch(RouteContext& c, Connection& db, const Request& r) {
    const auto storyId = r.intParam(0);
    const auto branchId = r.intParam(1);
    const StoryRule* story = storyId ? c.rules.story(*storyId) : nullptr;
    const auto record = story ? c.story.records().record(db, r.playerId, *storyId) : std::nullopt;
    if (!branchId || !record || !story->branch(*branchId)) return badArguments();
    if (!c.story.records().branchReached(db, r.playerId, *storyId, *branchId)) return notReached();
    if (!c.story.branchUnlocked(db, r.playerId, *storyId, *branchId)) return badArguments();
    c.story.records().raiseCurrent(db, r.playerId, *storyId, *record, *branchId);
    return answer();
}

Outcome payRevival(RouteContext& c, Connection& db, const Request& r) {
    return spendPrice(c, db, r, Currency::Diamond, c.rules.economy.revivalDiamonds);
}

Outcome payVoiceInPlay(RouteContext& c, Connection& db, const Request& r) {
    return spendPrice(c, db, r, Currency::Key, c.rules.economy.voiceInPlayKeys);
}

Outcome useSkipTicket(RouteContext& c, Connection& db, const Request& r) {
    return spendPrice(c, db, r, Currency::SkipTicket, c.rules.economy.skipTicketsPerSkip);
}

// A paid answer: chapter, then "part_answer". Bought once; asking again charges nothing.
Outcome buyPaidAnswer(RouteContext& c, Connection& db, const Request& r) {
    const auto chapter = r.intParam(0);
    if (!chapter || r.params.size() != 2) return badArguments();
    const auto pair = textfields::Split(*r.param(1), '_');
    if (pair.size() != 2) return badArguments();
    const auto part = textfields::ReadInt(pair[0]);
    const auto answerId = textfields::ReadInt(pair[1]);
    if (!part || !answerId) return badArguments();
    const PaidAnswerRule* rule = c.rules.economy.paidAnswer(*chapter, *part, *answerId);
    if (!rule) return badArguments();
    if (PaidAnswers::paid(db, r.playerId, StoryProgress::kMainStory, *chapter, *part, *answerId))
        return answer();
    if (const auto e = c.economy.spend(db, r.playerId, Currency::Diamond, rule->diamonds, r.number);
        e != APIError::NoError)
        return refuse(e);
    PaidAnswers::add(db, r.playerId, StoryProgress::kMainStory, *chapter, *part, *answerId);
    return answer();
}

// "1" when the player has taken the hidden key.
Outcome hiddenKeyTaken(RouteContext& c, Connection& db, const Request& r) {
    bool taken = false;
    if (!hiddenKey(c, db, r, taken)) return badArguments();
    return answer(taken ? "1" : "0");
}

// Taking a hidden key records the keys the following 801 may add.
Outcome takeHiddenKey(RouteContext& c, Connection& db, const Request& r) {
    bool taken = false;
    const HiddenKeyRule* rule = hiddenKey(c, db, r, taken);
    if (!rule || taken) return badArguments();
    // A key is found while playing its chapter: not before the record has reached it.
    if (!c.story.records().chapterReached(db, r.playerId, *r.intParam(0), rule->chapter))
        return refuse(APIError::ConditionNotClear);
    HiddenKeys::take(db, r.playerId, *r.intParam(0), rule->chapter, rule->keyId,
                     c.rules.economy.keysOfHiddenKey(*rule), c.clock.now());
    return answer();
}

// The advertisement clicked, counted per player.
Outcome countAdClick(RouteContext&, Connection& db, const Request& r) {
    const auto ad = r.intParam(0);
    if (!ad || r.params.size() != 1) return badArguments();
    if (!Rewards::countAdClick(db, r.playerId, *ad)) return badArguments();
    return answer();
}

// A chapter's unlimited replay, sold once the main story has ended.
Outcome buyUnlimitedReplay(RouteContext& c, Connection& db, const Request& r) {
    const auto& prices = c.rules.economy.unlimitedReplayKeys;
    const auto chapter = r.intParam(0);
    const auto price = chapter ? prices.find(*chapter) : prices.end();
    if (price == prices.end()) return badArguments();
    if (!c.story.records().mainStoryEnded(db, r.playerId)) return refuse(APIError::PlayerNotEnding);
    if (UnlimitedReplays::owned(db, r.playerId, StoryProgress::kMainStory, *chapter))
        return refuse(APIError::PlayerAlreadyUnlockTheChapterUnlimitPackage);
    // The game offers it only to the keys alone: the free key is not spent on it.
    if (const auto e = c.economy.spend(db, r.playerId, Currency::Key, price->second, r.number, false);
        e != APIError::NoError)
        return refuse(e);
    UnlimitedReplays::add(db, r.playerId, StoryProgress::kMainStory, *chapter, c.clock.now());
    return answer();
}

Outcome unlimitedReplays(RouteContext&, Connection& db, const Request& r) {
    return answer(joinIds(UnlimitedReplays::chapters(db, r.playerId, StoryProgress::kMainStory), "-1"));
}

// chapter;keys per chapter on offer, joined by "%".
Outcome unlimitedReplayPrices(RouteContext& c, Connection&, const Request&) {
    std::string out;
    for (const auto& [chapter, keys] : c.rules.economy.unlimitedReplayKeys) {
        if (!out.empty()) out += '%';
        out += std::to_string(chapter);
        out += ';';
        out += std::to_string(keys);
    }
    return answer(out);
}

}  // namespace server::routes
