// Requests that spend or add currency for the story: currencies, branch unlocks and replays,
// revival, voice, paid answers, hidden keys, skip tickets and unlimited replay.
#include "server/RequestHandler.h"

#include "base/TextFields.h"
#include "server/HiddenKeys.h"
#include "server/RecordTexts.h"
#include "server/Rewards.h"

namespace server {

namespace {

constexpr int kAdUnlockLastBranch = 2;  // the only branches an advertisement may unlock

}  // namespace

// The paying handlers follow one order: check the arguments, read the player's state, charge, then
// record what was bought. A refused charge therefore leaves the purchase unrecorded. Handlers
// outlive this function, so they copy the outcomes and refer only to the rules.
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
    routes_[number(APIRequestFunc::AddKey)] =
        paidRoute([this, badArguments, ok](Connection& db, const Request& r) -> Outcome {
            const auto amount = r.intParam(0);
            // Refuses zero and negative amounts, so a request to add cannot lower the balance.
            if (!amount || *amount < 1) return badArguments;
            const auto owed = HiddenKeys::latestOwed(db, r.playerId);
            // With nothing owed the request still succeeds, but no keys are added.
            if (!owed) return ok;
            // With 3 keys owed, asking for 5 adds 3 and asking for 2 adds 2. The type is spelled
            // out because std::min needs both values to have the same one.
            const std::int64_t keys = std::min<std::int64_t>(owed->keys, *amount);
            if (const auto e = economy_.add(db, r.playerId, Currency::Key, keys, 0, r.number);
                e != APIError::NoError)
                return {e, {}};
            // The debt goes down only after the keys were added, and by the amount added, not the
            // amount asked.
            HiddenKeys::payOwed(db, *owed, keys);
            return ok;
        });

    for (auto [func, currency] : {std::pair{APIRequestFunc::UseDiamond, Currency::Diamond},
                                  std::pair{APIRequestFunc::UseKey, Currency::Key}})
        routes_[number(func)] =
            paidRoute([this, badArguments, currency](Connection& db, const Request& r) -> Outcome {
                const auto amount = r.intParam(0);
                // Keeps zero and negative amounts away from spend, where a negative one would mean
                // the opposite of a charge.
                if (!amount || *amount < 1) return badArguments;
                return {economy_.spend(db, r.playerId, currency, *amount, r.number), {}};
            });

    // Unlock (901) and replay (915) of a branch: story, branch, voice flag.
    auto branchSpend = [this, badArguments, notReached, ok](bool replay) {
        // replay is fixed when the route is registered, so both requests share these checks. The
        // inner handler copies what it needs because the outer call is over by the time it runs.
        return [this, badArguments, notReached, ok, replay](Connection& db, const Request& r) -> Outcome {
            const auto storyId = r.intParam(0);
            const auto branchId = r.intParam(1);
            const auto voice = r.intParam(2);
            if (!storyId || !branchId || !voice || (*voice != 0 && *voice != 1)) return badArguments;
            const StoryRule* story = rules_.story(*storyId);
            // An unknown story leaves branch null as well, so the one test below covers both.
            const BranchRule* branch = story ? story->branch(*branchId) : nullptr;
            const auto record = story_.record(db, r.playerId, *storyId);
            if (!branch || !record) return badArguments;
            if (!story_.branchReached(db, r.playerId, *storyId, *branchId)) return notReached;
            const bool unlocked = story_.branchUnlocked(db, r.playerId, *storyId, *branchId);
            // A replay needs an unlocked branch. An unlock request for an unlocked one goes on,
            // since it may still pay for voice or for forks.
            if (replay && !unlocked) return badArguments;
            // An unlock pays for the forks of its branch raised since (919): one charge for them.
            const bool fork = !replay && story_.owesFork(db, r.playerId, *storyId, *branchId);
            const auto price =
                story_.branchCharge(db, r.playerId, *storyId, *branch, replay, *voice == 1, fork);
            // No price means nothing is to be charged, so the request succeeds without writing.
            // That differs from a price of 0, which would go on through spend and the recording
            // below.
            if (!price) return ok;
            // The branch is open, no fork is owed and there is still a price: what is being paid
            // for is the voice.
            const bool upgrade = !replay && unlocked && !fork;
            if (const auto e = economy_.spend(db, r.playerId, Currency::Key, *price, r.number);
                e != APIError::NoError) {
                // Without a fork this is a plain error. With one, the forks are settled as unpaid
                // (false) before the error is returned, and that outcome alone sets its third
                // field.
                if (!fork) return {e, {}};
                story_.settleForks(db, r.playerId, *storyId, *branchId, false);
                return {e, {}, true};
            }
            // Settled as paid (true), which is right only after spend has succeeded.
            if (fork) story_.settleForks(db, r.playerId, *storyId, *branchId, true);
            // A first unlock is recorded together with its voice flag. For an open branch, a voice
            // upgrade or a fork paid with voice records the voice. A fork paid with voice flag 0
            // and a replay need no further record.
            if (!replay && !unlocked)
                story_.recordUnlock(db, r.playerId, *storyId, *branchId, *voice == 1, *record, clock_.now());
            else if (upgrade || (fork && *voice))
                story_.recordVoice(db, r.playerId, *storyId, *branchId, clock_.now());
            return ok;
        };
    };
    routes_[number(APIRequestFunc::PlayerUnlockNewStory)] = paidRoute(branchSpend(false));
    routes_[number(APIRequestFunc::PlayerReplayKey)] = paidRoute(branchSpend(true));

    routes_[number(APIRequestFunc::PlayerUnlockNewStoryWithAds)] =
        paidRoute([this, badArguments, ok](Connection& db, const Request& r) -> Outcome {
            const auto storyId = r.intParam(0);
            const auto branchId = r.intParam(1);
            // The bound is inclusive: branch 2 passes and branch 3 is refused before the rules are
            // looked up. An id that passes but names no branch of the story is caught by the check
            // below.
            if (!storyId || !branchId || *storyId != StoryProgress::kMainStory ||
                *branchId > kAdUnlockLastBranch)
                return badArguments;
            const StoryRule* story = rules_.story(*storyId);
            const auto record = story_.record(db, r.playerId, *storyId);
            if (!story || !story->branch(*branchId) || !record) return badArguments;
            // Returns before recordUnlock, so a repeated request does not overwrite an earlier
            // unlock, which may have been paid for with voice.
            if (story_.branchUnlocked(db, r.playerId, *storyId, *branchId)) return ok;
            // The false stands where the paid unlock passes its voice flag: an advertisement opens
            // the branch without voice, and no keys are charged.
            story_.recordUnlock(db, r.playerId, *storyId, *branchId, false, *record, clock_.now());
            return ok;
        });

    routes_[number(APIRequestFunc::PlayerFinishStory)] = {
        Kind::Write, [this, badArguments, notReached, ok](Connection& db, const Request& r) -> Outcome {
            const auto storyId = r.intParam(0);
            const auto branchId = r.intParam(1);
            const StoryRule* story = storyId ? rules_.story(*storyId) : nullptr;
            const auto record = story ? story_.record(db, r.playerId, *storyId) : std::nullopt;
            // The record is read only when the story was found, so a record also proves that story
            // is not null. The test of the record must therefore stay ahead of story->branch.
            if (!branchId || !record || !story->branch(*branchId)) return badArguments;
            if (!story_.branchReached(db, r.playerId, *storyId, *branchId)) return notReached;
            // Reaching a branch is not enough to finish it: it must be unlocked too, and the two
            // failures have different errors.
            if (!story_.branchUnlocked(db, r.playerId, *storyId, *branchId)) return badArguments;
            story_.raiseCurrent(db, r.playerId, *storyId, *record, *branchId);
            return ok;
        }};

    // These requests differ only in currency and price. The price is copied when the routes are
    // built, so a rule changed afterwards has no effect on them until they are built again.
    for (auto [func, currency, price] :
         {std::tuple{APIRequestFunc::PlayerRevivalDiamond, Currency::Diamond, economy.revivalDiamonds},
          std::tuple{APIRequestFunc::EnableVoiceInPlaying, Currency::Key, economy.voiceInPlayKeys},
          std::tuple{APIRequestFunc::PlayerUseChapterSkipTicket, Currency::SkipTicket,
                     economy.skipTicketsPerSkip}})
        routes_[number(func)] =
            paidRoute([this, currency, price](Connection& db, const Request& r) -> Outcome {
                // The amount comes from the rules; the client's parameters are not read.
                return {economy_.spend(db, r.playerId, currency, price, r.number), {}};
            });

    // A paid answer: chapter, then "part_answer". Bought once; asking again charges nothing.
    routes_[number(APIRequestFunc::UpdateDiamondQuestionRecord)] =
        paidRoute([this, badArguments, ok, &economy](Connection& db, const Request& r) -> Outcome {
            const auto chapter = r.intParam(0);
            // Exactly two parameters, which also makes the dereference of param(1) below valid.
            if (!chapter || r.params.size() != 2) return badArguments;
            // "3_2" means part 3, answer 2. A text with no '_' or with more than one fails the
            // size test.
            const auto pair = textfields::Split(*r.param(1), '_');
            if (pair.size() != 2) return badArguments;
            const auto part = textfields::ReadInt(pair[0]);
            const auto answer = textfields::ReadInt(pair[1]);
            if (!part || !answer) return badArguments;
            const PaidAnswerRule* rule = economy.paidAnswer(*chapter, *part, *answer);
            if (!rule) return badArguments;
            if (story_.answerPaid(db, r.playerId, StoryProgress::kMainStory, *chapter, *part, *answer))
                return ok;
            // Charged before it is recorded, so an answer that could not be paid for stays
            // unbought and can be asked for again.
            if (const auto e = economy_.spend(db, r.playerId, Currency::Diamond, rule->diamonds, r.number);
                e != APIError::NoError)
                return {e, {}};
            story_.recordPaidAnswer(db, r.playerId, StoryProgress::kMainStory, *chapter, *part, *answer);
            return ok;
        });

    // Hidden keys: story, chapter, key id. Taking one records the keys the following 801 may add.
    auto hiddenKey = [this, &economy](Connection& db, const Request& r, bool& taken) -> const HiddenKeyRule* {
        // Returns the key's rule, or null for bad ids. taken is filled in through the reference
        // and is not set when an id is missing or the story unknown, so callers test the pointer
        // before they use it.
        const auto storyId = r.intParam(0);
        const auto chapter = r.intParam(1);
        const auto keyId = r.intParam(2);
        if (!storyId || !chapter || !keyId || !rules_.story(*storyId)) return nullptr;
        const HiddenKeyRule* rule = economy.hiddenKey(*chapter, *keyId);
        taken = HiddenKeys::taken(db, r.playerId, *storyId, *chapter, *keyId);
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
            // Asking about a taken key is fine in the query above, but taking it again is an
            // error, so its keys are not owed twice.
            if (!rule || taken) return badArguments;
            // A key is found while playing its chapter: not before the record has reached it.
            if (!story_.chapterReached(db, r.playerId, *r.intParam(0), rule->chapter))
                return {APIError::ConditionNotClear, {}};
            // The balance does not change here: the keys are only noted as owed, and the AddKey
            // route above pays them out, so this request has to come first. Parameter 0 can be
            // dereferenced because hiddenKey returns a rule only after checking it.
            HiddenKeys::take(db, r.playerId, *r.intParam(0), rule->chapter, rule->keyId,
                             economy.keysOfHiddenKey(*rule), clock_.now());
            return ok;
        });

    routes_[number(APIRequestFunc::UpdateAdsClickCount)] = {
        Kind::Write, [badArguments, ok](Connection& db, const Request& r) -> Outcome {
            const auto ad = r.intParam(0);
            if (!ad || r.params.size() != 1) return badArguments;
            // A false result means the click was not counted, and the client is told its arguments
            // were wrong.
            if (!Rewards::countAdClick(db, r.playerId, *ad)) return badArguments;
            return ok;
        }};

    routes_[number(APIRequestFunc::UpdatePlayerUnlimitReplayPackage)] =
        paidRoute([this, badArguments, ok, &economy](Connection& db, const Request& r) -> Outcome {
            const auto chapter = r.intParam(0);
            // A missing chapter becomes end(), as does a chapter without a package, so one test
            // refuses both.
            const auto price =
                chapter ? economy.unlimitedReplayKeys.find(*chapter) : economy.unlimitedReplayKeys.end();
            if (price == economy.unlimitedReplayKeys.end()) return badArguments;
            if (!story_.mainStoryEnded(db, r.playerId)) return {APIError::PlayerNotEnding, {}};
            // Tested before the charge, so a package already owned is not paid for a second time.
            if (story_.ownsUnlimitedReplay(db, r.playerId, StoryProgress::kMainStory, *chapter))
                return {APIError::PlayerAlreadyUnlockTheChapterUnlimitPackage, {}};
            // The game offers it only to the keys alone: the free key is not spent on it.
            if (const auto e = economy_.spend(db, r.playerId, Currency::Key, price->second, r.number, false);
                e != APIError::NoError)
                return {e, {}};
            // Reached only when the keys were paid; the chapter then shows up in the list the next
            // route sends.
            story_.addUnlimitedReplay(db, r.playerId, StoryProgress::kMainStory, *chapter, clock_.now());
            return ok;
        });
    routes_[number(APIRequestFunc::GetPlayerUnlimitReplayPackage)] = {
        Kind::Read, [this](Connection& db, const Request& r) -> Outcome {
            // "-1" is the text for a player without packages, unlike the skin list, which is left
            // empty.
            return {APIError::NoError,
                    joinIds(story_.unlimitedReplays(db, r.playerId, StoryProgress::kMainStory), "-1")};
        }};
    routes_[number(APIRequestFunc::GetUnlimitReplayPackage_KeyState)] = {
        Kind::Read, [&economy](Connection&, const Request&) -> Outcome {
            std::string out;
            // Prices are the same for each player, so neither request nor database is read.
            // Chapters 1 and 2 at 30 and 40 keys would give "1;30%2;40".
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
