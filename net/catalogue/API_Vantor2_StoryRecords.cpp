// Story progress, story records, side stories and achievements: the branch key prices, the fork
// states, the records written at a branch end, the side-story list and its unlock, the chapter
// unlock record and the achievement pop-up.
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/TextFields.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "net/catalogue/API_Vantor2.h"
#include "net/catalogue/RequestParams.h"
#include "net/catalogue/ScenePanels.h"

namespace {

using AltDebug::Debug;
using requestparams::Int;
using requestparams::Join;
using textfields::ReadInt;
using textfields::Split;

Story storyOf(int storyId) { return static_cast<Story>(storyId); }

// Entries joined by `separator`, each with at least `minFields` ";" fields of which the first
// `numberFields` are whole numbers.
bool wellFormed(std::string_view text, char separator, std::size_t minFields, std::size_t numberFields) {
    // Only checks the shape and keeps nothing, so a caller can refuse a record before its parser
    // writes shared state. With "%", 2 and 2, "1;2;a%3;4" passes, while "1;x" fails on its second
    // field.
    for (auto entry : Split(text, separator)) {
        const auto fields = Split(entry, ';');
        if (fields.size() < minFields) return false;
        // The second bound stops at the fields present, which lets a caller pass SIZE_MAX to
        // demand that all fields are numbers.
        for (std::size_t i = 0; i < numberFields && i < fields.size(); ++i)
            if (!ReadInt(fields[i])) return false;
    }
    return true;
}

// A wallet record the shared state takes whole: branch;cash entries, no branch twice and, once a
// branch is chosen, an entry below it.
bool isUsableWallet(std::string_view text) {
    // Both forms stand for no wallet record and are accepted without looking at the chosen branch.
    if (text.empty() || text == "-1") return true;
    std::set<int> branches;
    for (auto entry : Split(text, '%')) {
        const auto fields = Split(entry, ';');
        const auto branch = ReadInt(fields[0]);
        // insert reports false in its second member when the branch is already in the set, which
        // is how a repeated branch is caught.
        if (fields.size() < 2 || !branch || !ReadInt(fields[1]) || !branches.insert(*branch).second)
            return false;
    }
    const int chosen = Common_Valuable::choose_branch_id;
    if (chosen == 0) return true;
    // lower_bound finds the first branch not below the chosen one, so the entry before it is the
    // nearest lower branch. With branches 0, 3, 7 and 3 chosen it points at 3 and the entry before
    // is 0, which passes; with only 3 and 7 there is none and the wallet is refused.
    const auto below = branches.lower_bound(chosen);
    return below != branches.begin() && *std::prev(below) >= 0;
}

}  // namespace

SideStoryPanelOps* API_Vantor2::CurrentSideStoryPanel() const {
    // A finder that has been set takes precedence over the panel of the scene, and its answer is
    // used even when it is null.
    return sideStoryPanelFinder_ ? sideStoryPanelFinder_() : ScenePanels::SideStoryPanel();
}

AchieveMessageBox* API_Vantor2::CurrentAchievementPopUp() const { return ScenePanels::AchievementPopUp(); }

// ---- story progress

engine::Routine API_Vantor2::GetChapterKeyState(int story_id) {
    // Works in two passes: the whole reply is read into a local list, then the three price tables
    // are updated. A bad record in the middle thus leaves every table as it was.
    RequestSpec call{APIRequestFunc::GetChapterKeyState, Int(story_id)};
    call.apply = [](std::string_view data) {
        // branch;unlock keys;voiced unlock keys;replay keys per record, joined by "#"; all records
        // read first. The voiced figure is optional: a record without a number there keeps the
        // doubled price.
        struct Prices {
            int branch, unlock, replay;
            std::optional<int> voiced;
        };
        std::vector<Prices> prices;
        for (auto record : Split(data, '#')) {
            const auto fields = Split(record, ';');
            if (fields.size() < 4) return false;
            const auto branch = ReadInt(fields[0]);
            const auto unlock = ReadInt(fields[1]);
            const auto replay = ReadInt(fields[3]);
            if (!branch || !unlock || !replay) return false;
            // Unlike the other three fields this one may fail to read. A negative figure is
            // treated the same as a missing one, so "2;10;x;5" and "2;10;-1;5" both give unlock
            // 10, replay 5 and no voiced price.
            auto voiced = ReadInt(fields[2]);
            if (voiced && *voiced < 0) voiced.reset();
            prices.push_back({*branch, *unlock, *replay, voiced});
        }
        // Existing branches keep their place; new ones go to the end, the order GetNextBranchID walks.
        for (const auto& p : prices) {
            // Branches absent from the reply keep their prices. If a branch occurs twice in one
            // reply, the later record wins.
            Common_Valuable::branchUnlockKeyAmount[p.branch] = p.unlock;
            Common_Valuable::branchReplayKeyAmount[p.branch] = p.replay;
            // The erase matters when an earlier reply did have a voiced price: without it that old
            // figure would go on being used in place of the doubled one.
            if (p.voiced)
                Common_Valuable::branchVoicedUnlockKeyAmount[p.branch] = *p.voiced;
            else
                Common_Valuable::branchVoicedUnlockKeyAmount.erase(p.branch);
        }
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::GetDivergenceRecord(int story_id) {
    RequestSpec call{APIRequestFunc::GetPlayerDivergenceRecord, Int(story_id)};
    call.apply = [](std::string_view data) {
        // SIZE_MAX asks for every field of every entry to be a whole number, while one field is
        // enough for an entry to count.
        if (!wellFormed(data, '%', 1, SIZE_MAX)) return false;
        Common_Valuable::Handle_Server_Divergence(data);
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::GetPlayerSideStoryRecord(int storyid) {
    RequestSpec call{APIRequestFunc::CheckPlayerSideStoryRecord, Int(storyid)};
    call.apply = [](std::string_view data) {
        if (data == "-1") return true;
        // The entry separator here is also the field separator inside wellFormed, so each entry
        // has exactly one field: "4;7;9" is checked as three single numbers.
        if (!wellFormed(data, ';', 1, 1)) return false;
        Common_Valuable::ParsePlayerSideStoryUnlockStatus(data);
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::CheckSideStoryUnlockPermission(int ssid) {
    RequestSpec call{APIRequestFunc::CheckPlayerUnlockSideStoryPermission, Int(ssid)};
    // The panel is looked up when the reply arrives, so it is the one on screen at that time. Only
    // an exact "0" grants the unlock; any other text is passed on as a refusal.
    call.apply = [this](std::string_view data) {
        Debug::Log("RETURN MSG FROM PERMISSION CHECK : " + std::string(data));
        if (auto* panel = CurrentSideStoryPanel())
            panel->UnlockPermissionPassCheck(data == "0");
        else
            engine::Log::warning("side stories: no side-story panel takes the unlock permission");
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::GetPlayerFragmentInfo(int storyid) {
    RequestSpec call{APIRequestFunc::GetPlayerInfoSideStoryFragmentTotal, Int(storyid)};
    call.apply = [](std::string_view data) {
        const auto total = ReadInt(data);
        if (!total) return false;
        Common_Valuable::playerSideStoryFragmentAmount = *total;
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::GetPlayerAchievementRecord(int storyid) {
    RequestSpec call{APIRequestFunc::GetPlayerAchievementRecord, Int(storyid)};
    call.apply = [storyid](std::string_view data) {
        // No record is a success that leaves the achievements held so far in place.
        if (data == "-1") return true;
        // The first two fields of each entry must be whole numbers; later fields may hold any
        // text.
        if (!wellFormed(data, '%', 2, 2)) return false;
        Common_Valuable::ParsePlayerAchievementRecord(storyOf(storyid), data);
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::CPUCR(int story_id, int chapter_id) {
    RequestSpec call{APIRequestFunc::CheckPlayerUnlockStoryRecord, Join({Int(story_id), Int(chapter_id)})};
    call.apply = [](std::string_view data) {
        // The raw reply goes to the same function that receives the unlock flag of the combined
        // player-state replies, again without a check of its content.
        Common_Valuable::s_ihr(data);
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::AddUCRecord(int story_id, int chapter_id) {
    return Request({APIRequestFunc::AddUnlockStoryRecord, Join({Int(story_id), Int(chapter_id)})});
}

engine::Routine API_Vantor2::GetPlayerUnlockChapterRecord(int story_id) {
    return Request({APIRequestFunc::GetPlayerUnlockStoryRecord, Int(story_id)});
}

// ---- records written at a branch end

engine::Routine API_Vantor2::UpdateStoryFavorability(int story_id, std::string favorability) {
    Debug::Log("UPDATING FAV STRING : " + favorability);
    // The favourability text is joined in as the caller built it, so it must already have the form
    // the server expects.
    return Request({APIRequestFunc::UpdateFavorabilityRecord, Join({Int(story_id), favorability})});
}

// Asks with a fixed "1" and only logs the answer. The favourability shared by the game is set in
// Connection_GetPlayerState, not here.
engine::Routine API_Vantor2::GetStoryFavorability() {
    RequestSpec call{APIRequestFunc::GetFavorabilityRecord, "1"};
    call.apply = [](std::string_view data) {
        if (!data.empty()) Debug::Log("fav string from Server: " + std::string(data));
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::UpdateWalletCashAmount(std::string cashAmount) {
    Debug::Log("SHOW CASH AMOUNT : " + cashAmount);
    // The first parameter is a fixed text, so the amount is filed under the same name whichever
    // story is being played.
    return Request({APIRequestFunc::UpdateWalletData, Join({"StoryOne", cashAmount})});
}

engine::Routine API_Vantor2::GetWalletCashAmount() {
    RequestSpec call{APIRequestFunc::GetWalletData, ""};
    call.apply = [](std::string_view data) {
        Debug::Log("SERVER WALLET FROM Server : " + std::string(data));
        // The check precedes the handler because that one writes shared state. An empty or "-1"
        // reply passes it and is handed on too, whereas the combined state reply skips a wallet of
        // "-1".
        if (!isUsableWallet(data)) return false;
        Common_Valuable::Handle_Server_WalletData(data);
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::UpdateDivergenceRecord(int /*story_id: the server keeps forks of story 1 only*/,
                                                    std::string divergence) {
    Debug::Log("UPDATE DIVERGENCE TO SERVER : " + divergence);
    // The text is moved into the request, so the log line that reads it has to stay above.
    return Request({APIRequestFunc::UpdatePlayerDivergenceRecord, std::move(divergence)});
}

engine::Routine API_Vantor2::UpdatePlayerQuestionAnsRecord(int story_id, int chapter_id,
                                                           std::string question_content) {
    return Request(
        {APIRequestFunc::UpdateQuestionAnsCount, Join({Int(story_id), Int(chapter_id), question_content})});
}

engine::Routine API_Vantor2::PlayerGetAchievement(int storyid, int achievementtype, int achievementid) {
    RequestSpec call{APIRequestFunc::PlayerGetAchievement,
                     Join({Int(storyid), Int(achievementtype), Int(achievementid)})};
    // The reply text is not read: success alone is enough, and the pop-up is filled from the type
    // and id captured when the request was made.
    call.apply = [this, achievementtype, achievementid](std::string_view) {
        AchieveMessageBox* popUp = CurrentAchievementPopUp();
        // By now the server has accepted the achievement, so a missing pop-up costs only the
        // display and the step still succeeds.
        if (!popUp) {
            engine::Log::warning("achievements: no achievement pop-up to fill");
            return true;
        }
        popUp->Setup(achievementtype);
        popUp->SetupIcon(achievementid);
        return true;
    };
    return Request(std::move(call));
}

// ---- side stories

engine::Routine API_Vantor2::UnlockPlayerSideStory(int sideStory_id) {
    RequestSpec call{APIRequestFunc::PlayerUnlockSideStory, Int(sideStory_id)};
    call.tokened = true;  // a resend after a lost reply gets the first reply
    return Request(std::move(call));
}

engine::Routine API_Vantor2::PlayerGetSideStoryFragment(int sideStory_id, int fragment) {
    RequestSpec call{APIRequestFunc::PlayerGetSideStoryFragment, Join({Int(sideStory_id), Int(fragment)})};
    // Tokened for the same reason as the unlock above: the fragment is granted on the server, and
    // a resend must not grant it a second time.
    call.tokened = true;
    return Request(std::move(call));
}

engine::Routine API_Vantor2::GetSideStoryState(int storyid) {
    RequestSpec call{APIRequestFunc::GetSideStoryState, Int(storyid)};
    call.apply = [storyid](std::string_view data) {
        if (data == "-1") return true;
        // Each entry needs four fields, of which only the first must be a number: "12;a;b;c"
        // passes and "12;a;b" fails.
        if (!wellFormed(data, '%', 4, 1)) return false;
        Common_Valuable::ParseSideStoryState(storyOf(storyid), data);
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::SetPlayerSideStoryEmptyRecord(int storyid) {
    // Sent without a token or an apply step, so the outcome of the request is all the caller gets
    // back.
    return Request({APIRequestFunc::InsertPlayerEmptySideStoryRecord, Int(storyid)});
}
