/*
 * Creates, loads and looks up the process-wide state declared in the header. Most entry points
 * call EnsureStaticInit first, which loads the profile through LocalPD and copies its options into
 * the live fields, while the saved game waits for the first call of game(). Branch selection, text
 * lookup and time stamps then work on those shared fields, so their results depend on the current
 * language, branch and time anchors. ResetToStartValues clears the start-up flag along with the
 * data, and the next access runs the whole sequence again.
 */
#include "foundation/Common_Valuable.h"

#include <cmath>

#include "engine/Application.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Resources.h"
#include "foundation/Customer_XML_Process.h"
#include "foundation/DateTimeWithZoneHK.h"
#include "foundation/Save_Load.h"

using AltDebug::Debug;

namespace {

bool& staticInitDone() {
    static bool done = false;
    return done;
}

// Sets only the language and leaves the other fields at their defaults. Any system language other
// than simplified Chinese, English included, gives zh_tw.
LocalPlayerData NewProfile() {
    LocalPlayerData profile;
    bool simplified = engine::Application::systemLanguage() == engine::SystemLanguage::ChineseSimplified;
    profile.ply_op_set.ply_set_Language = simplified ? Language::zh_cn : Language::zh_tw;
    return profile;
}

}  // namespace

void Common_Valuable::EnsureStaticInit() {
    if (staticInitDone()) return;
    // Set before the profile is touched, because ply_op_set() below goes through LocalPD(), which
    // calls this method again. Set any later, the two would call each other without end.
    staticInitDone() = true;
    // The loader's tables go in only when both hooks are empty, so setting just one of them leaves
    // the other empty and its lookups find nothing.
    if (!textTables.keyTexts && !textTables.tips) textTables = Customer_XML_Process::TextTableHooks();
    const auto& options = ply_op_set();
    choose_Lan = options.ply_set_Language;
    BGM_Volume = options.ply_set_BGM_Volume;
    SE_Volume = options.ply_set_SE_Volume;
    VE_Volume = options.ply_set_VE_Volume;
    IsShock = options.ply_set_Shock;
}

LocalPlayerData& Common_Valuable::LocalPD() {
    // On the very first call this already loads the profile through the nested call, so the check
    // below then finds it in place.
    EnsureStaticInit();
    if (LocalPlayerData::personalData) return *LocalPlayerData::personalData;
    bool existed = Save_Load::have_saved_obpd() || Save_Load::have_prefs_backup();
    // Loading is tried only when a profile or a backup exists. A first run therefore gets a new
    // profile without the error line.
    if (!existed || !Save_Load::LoadPrefs_OB()) {
        if (existed) {
            engine::Log::error("Profile and its backup unreadable: starting a fresh profile");
            // Comes before SavePrefs, which writes the fresh profile.
            Save_Load::KeepPrefsAside();
        }
        LocalPlayerData::personalData = NewProfile();
        Save_Load::SavePrefs();
    }
    Debug::Log("player_id : " + std::to_string(LocalPlayerData::personalData->player.player_id));
    return *LocalPlayerData::personalData;
}

Player& Common_Valuable::player() { return LocalPD().player; }
Player_Option_Setting& Common_Valuable::ply_op_set() { return LocalPD().ply_op_set; }

Game& Common_Valuable::game() {
    EnsureStaticInit();
    if (Game::current) return *Game::current;
    Save_Load::Load();
    // Relies on Load leaving at least one entry in savedGame, as front() on an empty container is
    // undefined.
    Game::current = Save_Load::savedGame.front();
    return *Game::current;
}

Player_Current_GameplayState& Common_Valuable::ply_cur_GPState() { return game().ply_cur_plystate; }

const std::vector<std::string>& Common_Valuable::string_number() {
    static const std::vector<std::string> numbers = [] {
        std::vector<std::string> texts;
        for (int k = 0; k < 110; ++k) texts.push_back(std::to_string(k));
        return texts;
    }();
    return numbers;
}

void Common_Valuable::SetShareReset(ShareHost host, void (*reset)()) {
    auto slot = static_cast<std::size_t>(host);
    // Count or a larger value is ignored, and registering a host again replaces its earlier
    // callback.
    if (slot < shareResets.size()) shareResets[slot] = reset;
}

// The callbacks stay registered afterwards, so a later scene load runs them again.
void Common_Valuable::setNulltoALLShareGameObject() {
    for (auto reset : shareResets)
        if (reset) reset();
}

void Common_Valuable::UpdateBranchVariables(int newBranchNo) {
    EnsureStaticInit();
    if (newBranchNo == -1) {
        const auto& state = ply_cur_GPState();
        choose_chapter_id = state.current_chapter_no;
        choose_branch_id = state.current_branch_no;
    } else {
        choose_branch_id = newBranchNo;
        // Integer division drops the last digit: branch 123 belongs to chapter 12.
        choose_chapter_id = newBranchNo / 10;
    }
    currentChapterHighlight = choose_chapter_id;
    for (const auto& branch : branchData) {
        if (branch.branchID == choose_branch_id) {
            currentBranchData = branch;
            return;
        }
    }
    engine::Log::warning("No branch settings for branch " + std::to_string(choose_branch_id) +
                         ": using the default settings");
    // Without this, the settings of the previously selected branch would stay in force under the
    // new id.
    currentBranchData = BranchData{};
}

int Common_Valuable::GetNextBranchID(int next_branch_id) {
    EnsureStaticInit();
    int key = next_branch_id == -1 ? choose_branch_id : next_branch_id;
    auto found = branchUnlockKeyAmount.find(key);
    // The first test must come first, since stepping past end() is not allowed. With keys in the
    // order 11, 12, 21, asking for 12 gives 21, while 21 (the last) and 30 (unknown) give -1.
    if (found == branchUnlockKeyAmount.end() || std::next(found) == branchUnlockKeyAmount.end()) return -1;
    int next = std::next(found)->first;
    Debug::Log("FOUND KEY : " + std::to_string(next));
    return next;
}

std::optional<std::string> Common_Valuable::FindTextByKey(std::string_view key) {
    EnsureStaticInit();
    const TextTables::KeyTexts* table = textTables.keyTexts ? textTables.keyTexts(choose_Lan) : nullptr;
    if (!table) return std::nullopt;
    auto found = table->find(std::string(key));
    if (found == table->end()) return std::nullopt;
    return found->second;
}

std::string Common_Valuable::GetTextByKey(std::string_view key) {
    if (std::optional<std::string> text = FindTextByKey(key)) return *text;
    engine::Log::warning("Missing key text \"" + std::string(key) + "\" in " +
                         std::string(LanguageFolder(choose_Lan)));
    return std::string(key);
}

std::string Common_Valuable::GetTextByKeyWithNumber(std::string_view key, int number) {
    std::optional<std::string> text;
    // Uses FindTextByKey because a language without a singular wording is normal and should log
    // nothing; the plain key is then tried.
    if (number == 1) text = FindTextByKey(std::string(key) + "_One");
    std::string out = text ? std::move(*text) : GetTextByKey(key);
    constexpr std::string_view kMark = "XXXX";
    const std::string digits = std::to_string(number);
    // The search resumes after the inserted digits. With 12, "XXXX of XXXX" becomes "12 of XXXX",
    // the search goes on from position 2, and the result is "12 of 12".
    for (auto at = out.find(kMark); at != std::string::npos; at = out.find(kMark, at + digits.size()))
        out.replace(at, kMark.size(), digits);
    return out;
}

std::string Common_Valuable::GetTipsTextByid(int tipsid) {
    EnsureStaticInit();
    const TextTables::Tips* table = textTables.tips ? textTables.tips(choose_Lan, choose_Story) : nullptr;
    if (table) {
        auto found = table->find(tipsid);
        if (found != table->end()) return found->second;
    }
    engine::Log::warning("Missing tip " + std::to_string(tipsid) + " in " +
                         std::string(LanguageFolder(choose_Lan)));
    return std::to_string(tipsid);
}

std::string Common_Valuable::GetDateByGetLastUpdateTimeStamp(double seconds) {
    // Undoes GetLastUpdateTimeStamp_withdate: with the starting anchor, 60 gives 23:58:59 on 30
    // December 2050.
    return MaxDateTime.AddSeconds(-seconds).ToString();
}

double Common_Valuable::GetLastUpdateTimeStamp() {
    return GetLastUpdateTimeStamp_withdate(DateTimeWithZoneHK::Now());
}

double Common_Valuable::GetLastUpdateTimeStamp_withdate(DateTime date) {
    // The stamp shrinks as the date advances and is negative for a date after MaxDateTime. In the
    // default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    return std::nearbyint((MaxDateTime - date).TotalSeconds());
}

double Common_Valuable::GetTimeStamp() {
    return std::nearbyint((DateTimeWithZoneHK::Now() - Coordinated_Universal_Time_HK).TotalSeconds());
}

std::string Common_Valuable::GetDateByGetTimeStamp(double seconds) {
    return Coordinated_Universal_Time_HK.AddSeconds(seconds).ToString();
}

void Common_Valuable::ResetToStartValues() {
    // Must run before the callbacks are cleared on the next line, or no scene host would be told
    // to forget its instance.
    setNulltoALLShareGameObject();
    shareResets = {};
    staticInitDone() = false;
    Game::current.reset();
    // The game and profile are dropped without a save call here, so changes worth keeping must be
    // saved beforehand.
    LocalPlayerData::personalData.reset();
    Save_Load::savedGame.clear();
    Save_Load::savedMileStone.clear();
    Save_Load::savedCheckpoint.clear();
    Save_Load::CloseFiles();
    Debug::Enable = false;
    Common_Resources::ClearCaches();

    // This and the option values below last only until the next EnsureStaticInit, which overwrites
    // them from the profile.
    choose_Lan = Language::zh_tw;
    choose_chapter_id = 0;
    choose_branch_id = 0;
    currentChapterHighlight = 0;
    currentBranchData = BranchData();
    forkIndex = 0;
    choose_sidestoryid = 0;
    ISsidestory = false;
    bosTransition.clear();
    inTitleScene = true;
    logined = false;
    isconnecting = false;
    loadCurrentBranchChart = false;
    freekeygot = false;
    BGM_Volume = 0.5f;
    SE_Volume = 0.5f;
    VE_Volume = 0.5f;
    IsShock = true;
    branchUnlockKeyAmount = {};
    branchReplayKeyAmount = {};
    branchVoicedUnlockKeyAmount.clear();
    branchDivergence.clear();
    branchData.clear();
    fixClueTable.clear();
    unlimitReplayChapterList.clear();
    unlimitReplayChapterListRead = false;
    unlimitReplayKeyRequirement = {0};
    password.clear();
    dbConfigGame.reset();
    keyDailyDrawRemains = 0;
    luckyDrawDailyRemains = 0;
    transfercode.clear();
    dailyRewardRecord.reset();
    latestNotice.reset();
    playerSideStoryFragmentAmount = 0;
    shopitemlist.clear();
    drewCardList.clear();
    shopitemtextlist.clear();
    DiamondUsage.clear();
    _PlayerSideStoryFragmentRecord.reset();
    SideStoryState.reset();
    _SideStoryUnlockStatus.clear();
    PlayerAchievementRecord.reset();
    _eventitem.reset();
    _ihr = false;
    MaxDateTime = DateTime::FromParts(2050, 12, 30, 23, 59, 59);
    Coordinated_Universal_Time_HK = DateTime::FromParts(1970, 1, 1);
    temp_id.clear();
    runtimeEnabledTipsID.clear();
    // Empty hooks make the next EnsureStaticInit install the loader's tables, so a test sets its
    // own after this call and before the first access.
    textTables = {};
}
