/*
 * Turns the server's text replies into the account snapshot and passes parts of it on to the local
 * profile. Awake and OnDestroy claim and release the shared instance through RunInstance.
 * Save_ServerPlayerInformationState writes whatever id the snapshot holds, so a player row has to
 * be parsed first. The story record kept by Parse_Storyrecord is what MainStoryEnded later
 * compares with the branch settings.
 */
#include "foundation/PlayerData.h"

#include <algorithm>

#include "base/TextFields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Customer_XML_Process.h"
#include "foundation/RunInstance.h"
#include "foundation/Save_Load.h"
#include "foundation/StringExtension.h"

PlayerData* PlayerData::Share() { return RunInstance<PlayerData>::Share(); }

void PlayerData::Reset_Share() { RunInstance<PlayerData>::Forget(); }

void PlayerData::Awake() {
    if (!RunInstance<PlayerData>::Claim(*this, "PlayerData")) return;
}

void PlayerData::OnDestroy() { RunInstance<PlayerData>::Release(*this); }

bool PlayerData::Parse_PlayerData(std::string_view returndata) {
    auto fields = textfields::Split(returndata, ';');
    // Checked before the first assignment, so a short row cannot leave the snapshot half updated;
    // fields past the fourteenth are ignored.
    if (fields.size() < kPlayerRowFields) {
        engine::Log::warning("Player row of " + std::to_string(fields.size()) + " fields ignored: \"" +
                             std::string(returndata) + "\"");
        return false;
    }
    auto number = [&fields](std::size_t i) { return StringExtension::ToInt32(fields[i], 0); };
    player_id = number(0);
    registerDate = std::string(fields[1]);
    lastLoginDate = std::string(fields[2]);
    totalLoginTimes = number(3);
    totalLoginDays = number(4);
    Diamond_Free = number(5);
    Diamond_Pay = number(6);
    Diamond_Total = number(7);
    Key_Free = number(8);
    Key_Pay = number(9);
    Key_Total = number(10);
    SkipTicket_Free = number(11);
    SkipTicket_Pay = number(12);
    SkipTicket_Total = number(13);
    return true;
}

void PlayerData::Save_ServerPlayerInformationState() {
    Common_Valuable::player().player_id = player_id;
    Save_Load::SavePrefs();
}

std::optional<std::int32_t> PlayerData::VictimNumberAt(std::int32_t currentChapter) {
    // Tested from the highest threshold down, so the first match decides: 64 gives 4, 63 gives 3,
    // 40 gives 2, 14 gives 1 and 13 gives none.
    if (currentChapter >= 64) return 4;
    if (currentChapter > 40) return 3;
    if (currentChapter > 30) return 2;
    if (currentChapter > 13) return 1;
    return std::nullopt;
}

bool PlayerData::Parse_Storyrecord(std::string_view data) {
    auto record = dbPlayerStoryRecord::Parse(data);
    if (!record) {
        engine::Log::warning("Story record ignored, the previous one is kept: \"" + std::string(data) + "\"");
        return false;
    }
    playercurrentstoryrecord = std::move(record);
    if (auto reached = VictimNumberAt(playercurrentstoryrecord->CurrentChapter_ID)) {
        auto& victimNumber = Common_Valuable::player().victimNumber;
        // A higher number earned on the device (from a clue) stays.
        victimNumber = std::max(victimNumber, *reached);
    }
    return true;
}

void PlayerData::GoldFreeKey(std::int32_t value) { goldFreeKey = std::clamp(value, 0, 1); }

bool PlayerData::MainStoryEnded() const {
    if (!playercurrentstoryrecord) return false;
    // Holds the settings read for this call when the shared list is empty; it must live as long as
    // the reference below, which may point at it.
    const std::vector<BranchData> read = Common_Valuable::branchData.empty()
                                             ? Customer_XML_Process::GetBranchData()
                                             : std::vector<BranchData>{};
    const auto& branches = Common_Valuable::branchData.empty() ? read : Common_Valuable::branchData;
    // Without branches max_element would return the end iterator, which must not be dereferenced.
    if (branches.empty()) return false;
    // Searches for the highest id, so the list may be in any order. With 21 as the highest, a
    // record at 20 gives false and one at 21 true.
    const auto last =
        std::max_element(branches.begin(), branches.end(),
                         [](const BranchData& a, const BranchData& b) { return a.branchID < b.branchID; });
    return playercurrentstoryrecord->CurrentChapter_ID >= last->branchID;
}
