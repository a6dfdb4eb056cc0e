/*
 * Requests the player's saved state and spreads each reply over Common_Valuable and the PlayerData
 * account. The combined replies are parts joined by "&", and their handlers work in two phases:
 * every part that can be refused is read on trial, then the same texts go to the parsers that
 * write shared state. Returning false from the first phase fails the step with the earlier state
 * intact. A part holding "-1" means no record. The shorter requests further down handle one record
 * each.
 */
#include <map>
#include <optional>
#include <vector>

#include "base/TextFields.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/PlayerData.h"
#include "foundation/ServerRecord_Reading.h"
#include "net/catalogue/API_Vantor2.h"
#include "net/catalogue/RequestParams.h"
#include "net/catalogue/ShopItem.h"
#include "net/protocol/records/dbPlayerStoryRecord.h"

namespace {

using requestparams::Int;
using requestparams::Join;

// "part_answer" pairs joined by ";", both strict; "-1" is no record. Nothing on any bad pair.
std::optional<std::map<int, std::vector<int>>> readDiamondUsage(DiamondUsageString text) {
    std::map<int, std::vector<int>> usage;
    // "No record" gives an empty map, which callers can tell apart from the nullopt returned for a
    // bad record.
    if (text == "-1") return usage;
    for (auto item : textfields::Split(text, ';')) {
        const auto pair = textfields::Split(item, '_');
        // At least two fields are needed; anything after a second "_" is ignored.
        if (pair.size() < 2) return std::nullopt;
        const auto part = textfields::ReadInt(pair[0]);
        const auto answer = textfields::ReadInt(pair[1]);
        if (!part || !answer) return std::nullopt;
        // A part may occur several times, and its answers collect in the order received:
        // "3_1;3_2;5_1" gives 3 with {1, 2} and 5 with {1}. Repeated pairs are kept.
        usage[*part].push_back(*answer);
    }
    return usage;
}

// Replaces the shared map with one that has already been read, so it cannot fail. The original
// text is needed only to choose the log line; for "-1" the map is empty and earlier answers are
// dropped.
void applyDiamondUsage(std::map<int, std::vector<int>> usage, std::string_view text) {
    Common_Valuable::DiamondUsage = std::move(usage);
    if (text == "-1")
        AltDebug::Debug::Log("No diamond usage record yet.");
    else
        AltDebug::Debug::Log(std::to_string(Common_Valuable::DiamondUsage.size()));
}

// A trial read with the result discarded, so that a bad record is found before Parse_Storyrecord
// is asked to change the account.
bool isStoryRecord(std::string_view text) { return dbPlayerStoryRecord::Parse(text).has_value(); }

// A record part that is "-1" (none) or reads whole with `parse`.
template <class Parse>
bool readable(std::string_view part, Parse parse) {
    // The "-1" test comes first, so the parser is not run on it. The cast lets a parser return
    // either an optional or a plain bool.
    return part == "-1" || static_cast<bool>(parse(part));
}

// A plain cast without a range check, so the id must already be one that Story knows.
Story storyOf(int storyId) { return static_cast<Story>(storyId); }

}  // namespace

engine::Routine API_Vantor2::Connection_GetPlayerState(int story_id, int chapter_id) {
    RequestSpec call{APIRequestFunc::Connection_GetPlayerState, Join({Int(story_id), Int(chapter_id)})};
    call.logRequest = true;
    call.logFailure = true;
    call.apply = [story_id](std::string_view data) {
        // paid answers & favourability & - & fragments & achievements & - & unlock flag & wallet
        const auto parts = textfields::Split(data, '&');
        // Part 7 is the last one read, hence eight parts at least. Parts 2 and 5 are skipped but
        // still count, as they fix the positions of the others.
        if (parts.size() < 8) return false;
        // Every record is read before anything is applied, so a bad one leaves all as it was.
        auto usage = readDiamondUsage(parts[0]);
        // Favourability marks "none" with an empty part, unlike the records checked after it,
        // which use "-1".
        if (!usage || (!parts[1].empty() && !server_record::ParseFavorability(parts[1])) ||
            !readable(parts[3], server_record::ParseFragments) ||
            !readable(parts[4], server_record::ParseAchievements) ||
            !readable(parts[7], server_record::ParseWallet))
            return false;
        applyDiamondUsage(std::move(*usage), parts[0]);
        if (!parts[1].empty()) {
            // Handle_Server_Fav takes no argument, so the text has to be stored before it is
            // called.
            Common_Valuable::AllChapFav() = std::string(parts[1]);
            Common_Valuable::Handle_Server_Fav();
        }
        const Story story = storyOf(story_id);
        if (parts[3] != "-1") Common_Valuable::ParsePlayerSideStoryFragmentRecord(story, parts[3]);
        if (parts[4] != "-1") Common_Valuable::ParsePlayerAchievementRecord(story, parts[4]);
        // The unlock flag is handed on without a check and therefore cannot make the reply fail.
        Common_Valuable::s_ihr(parts[6]);
        // A wallet part of "-1" leaves the wallet held so far untouched; it is not a reset.
        if (parts[7] != "-1") Common_Valuable::Handle_Server_WalletData(parts[7]);
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::Connection_GetPlayerStateContinue(int story_id, int chapter_id) {
    RequestSpec call{APIRequestFunc::Connection_GetPlayerState_Continue,
                     Join({Int(story_id), Int(chapter_id)})};
    call.logRequest = true;
    call.logFailure = true;
    call.apply = [story_id](std::string_view data) {
        // paid answers & story record & - & fragments & achievements & - & unlock flag
        const auto parts = textfields::Split(data, '&');
        // One part fewer than in Connection_GetPlayerState: there is no wallet here, and part 1 is
        // a story record instead of favourability.
        if (parts.size() < 7) return false;
        auto usage = readDiamondUsage(parts[0]);
        // The account is fetched along with the checks so that a missing one is noticed before the
        // diamond usage is replaced.
        auto* account = PlayerData::Share();
        if (!usage || !account || !readable(parts[1], isStoryRecord) ||
            !readable(parts[3], server_record::ParseFragments) ||
            !readable(parts[4], server_record::ParseAchievements))
            return false;
        applyDiamondUsage(std::move(*usage), parts[0]);
        if (parts[1] != "-1") account->Parse_Storyrecord(parts[1]);
        const Story story = storyOf(story_id);
        if (parts[3] != "-1") Common_Valuable::ParsePlayerSideStoryFragmentRecord(story, parts[3]);
        if (parts[4] != "-1") {
            AltDebug::Debug::Log("SHOW GPAR : " + std::string(parts[4]));
            Common_Valuable::ParsePlayerAchievementRecord(story, parts[4]);
        }
        Common_Valuable::s_ihr(parts[6]);
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::GetPlayerSideStoryState(int storyid) {
    RequestSpec call{APIRequestFunc::Connection_GetPlayerSideStoryState, Int(storyid)};
    call.logRequest = true;
    call.logFailure = true;
    call.apply = [storyid](std::string_view data) {
        // fragments & side-story states & story record & shop list
        const auto parts = textfields::Split(data, '&');
        auto* account = PlayerData::Share();
        // The story record is checked without the "-1" exception, so it has to be readable in its
        // own right, whereas fragments and states may be absent.
        if (parts.size() < 4 || !account || !isStoryRecord(parts[2]) ||
            !readable(parts[0], server_record::ParseFragments) ||
            !readable(parts[1], server_record::ParseStates))
            return false;
        const Story story = storyOf(storyid);
        if (parts[0] != "-1") Common_Valuable::ParsePlayerSideStoryFragmentRecord(story, parts[0]);
        if (parts[1] != "-1") Common_Valuable::ParseSideStoryState(story, parts[1]);
        account->Parse_Storyrecord(parts[2]);
        // The shop list cannot fail the reply. An unreadable one empties the same shared list that
        // the shop requests fill.
        auto items = ShopItem::ParseList(parts[3]);
        Common_Valuable::shopitemlist = items ? std::move(*items) : std::vector<std::shared_ptr<ShopItem>>{};
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::GetPlayerPayQuestionDiamondRecord(int story_id, int chapter_id) {
    RequestSpec call{APIRequestFunc::GetDiamondQuestionRecord, Join({Int(story_id), Int(chapter_id)})};
    call.apply = [](std::string_view data) {
        auto usage = readDiamondUsage(data);
        if (!usage) return false;
        // Replaces the whole map, so a "-1" reply clears the answers of the chapter asked for
        // before.
        Common_Valuable::DiamondUsage = std::move(*usage);
        if (data == "-1") AltDebug::Debug::Log("No diamond usage record yet.");
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::Check_PlayerStoryState(int story_id) {
    RequestSpec call{APIRequestFunc::CheckPlayerRecord, Int(story_id)};
    call.apply = [](std::string_view data) {
        auto* account = PlayerData::Share();
        // No trial read is needed with a single record: the result of Parse_Storyrecord decides
        // the step, and a missing account fails it before the parser is reached.
        return account && account->Parse_Storyrecord(data);
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::GetNotice(int lang) {
    AltDebug::Debug::Log("LANG : " + std::to_string(lang));
    RequestSpec call{APIRequestFunc::GetLastestNotice, Int(lang)};
    call.apply = [](std::string_view data) {
        AltDebug::Debug::Log(std::string(data));
        Common_Valuable::latestNotice = std::string(data);
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::CheckPlayerMainStoryEnded() {
    RequestSpec call{APIRequestFunc::CheckPlayerEnding, ""};
    call.apply = [](std::string_view data) {
        // The reply only affects the log. The step succeeds for every answer, so its success does
        // not tell a caller that the story has ended.
        if (data == "0") AltDebug::Debug::Log("Checked. Main story finished");
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::GetPlayerGoldFreeKeyUsageRecord() {
    RequestSpec call{APIRequestFunc::GetPlayerDailyFreeKeyRecord, ""};
    call.apply = [](std::string_view data) {
        const auto key = textfields::ReadInt(data);
        auto* account = PlayerData::Share();
        // Both the number and the account must be there before the key value is handed over;
        // otherwise the step fails with nothing changed.
        if (!key || !account) return false;
        account->GoldFreeKey(*key);
        return true;
    };
    return Request(std::move(call));
}
