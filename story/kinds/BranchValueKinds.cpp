/*
 * Changes the numbers a branch run carries (favourability, wallet cash, fork states) and asks for
 * milestone and checkpoint saves. Kinds() pairs each kind with a lambda that unpacks the call for
 * its runner, and the runners that read numbers parse them before they write. The values live in
 * Common_Valuable, shared with the branch-end code. The wallet runner saves at once, while
 * favourability and fork changes are not saved here. A missing dialogue box or notebook costs only
 * the display, not the change.
 */
#include "story/kinds/BranchValueKinds.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/TextFields.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "story/Chat.h"
#include "story/Chat_UI.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryHost.h"
#include "story/StoryTriggerType.h"
#include "story/kinds/KindContent.h"
#include "story/notebook/NoteBookPanel.h"

namespace {

using AltDebug::Debug;
using Kind = StoryTriggerType;
using KindContent::Malformed;

// The wallet's own number in the emotion effect.
constexpr std::int32_t kWalletCharacter = 99;
constexpr std::int32_t kWalletStart = 1000;

// The dialogue box's rising or falling mark for a character, run on the interpreter.
void PlayEmotion(GamePlay_StorySceneHandler& story, bool up, std::int32_t character) {
    // The box is looked up at each call, and without one the caller still makes its change, as
    // nothing is returned to it.
    Chat* chat = Chat::Share();
    Chat_UI* box = chat ? chat->chat_ui.get() : nullptr;
    if (!box) {
        engine::Log::warning("favourability: no dialogue box to show the change");
        return;
    }
    box->emotionshowing = true;
    story.StartCoroutine(box->PlayEmotioneffect(up, character));
}

}  // namespace

std::span<const KindEntry> BranchValueKinds::Kinds() {
    // Static storage keeps the table alive behind the returned span.
    static constexpr KindEntry kinds[] = {
        {Kind::ChangeFavorability,
         [](const KindCall& call) { return ChangeFavorability(call.story, call.content); }},
        {Kind::ChangeWalletCashAmount,
         [](const KindCall& call) { return ChangeWalletCashAmount(call.story, call.content); }},
        {Kind::SavingMileStone, [](const KindCall& call) { return SavingMileStone(call.content); }},
        {Kind::SavingCheckpoint, [](const KindCall& call) { return SavingCheckpoint(call.content); }},
        {Kind::UpdateBranchFork, [](const KindCall& call) { return UpdateBranchFork(call.content); }},
    };
    return kinds;
}

bool BranchValueKinds::ChangeFavorability(GamePlay_StorySceneHandler& story, std::string_view content) {
    Debug::Log("FAV UPDATE : " + std::string(content));
    const std::vector<std::string_view> fields = textfields::Split(content, ';');
    if (fields.size() != 3) return Malformed("ChangeFavorability", content, "is not character;mode;value");
    const auto character = textfields::ReadDecimal(fields[0]);
    const auto mode = textfields::ReadDecimal(fields[1]);
    const auto value = textfields::ReadDecimal(fields[2]);
    if (!character || !mode || !value)
        return Malformed("ChangeFavorability", content, "holds a field that is not a number");
    auto& favourability = Common_Valuable::CurrentChapFav();
    const std::string key = std::to_string(*character);
    // Looked up without creating an entry, so mode 0 can tell a character with no value yet from
    // one whose value is 0.
    const auto entry = favourability.find(key);
    switch (*mode) {
        case 2: favourability[key] = *value; break;
        case 1: {
            // Summed in 64 bits and checked before the effect and the write, so an overflowing sum
            // changes nothing. A missing entry counts as 0: with 10 stored, "7;1;-3" shows the
            // falling mark and stores 7.
            const auto sum = KindContent::InRange(
                "ChangeFavorability", content,
                static_cast<long long>(entry == favourability.end() ? 0 : entry->second) + *value);
            if (!sum) return false;
            if (*value != 0) PlayEmotion(story, *value > 0, *character);
            favourability[key] = *sum;
            break;
        }
        case 0:
            // Compared with the old value, so this must stay ahead of the write. With 10 stored,
            // "7;0;4" shows the falling mark; an equal value or a first value shows none.
            if (entry != favourability.end() && *value != entry->second)
                PlayEmotion(story, *value > entry->second, *character);
            favourability[key] = *value;
            break;
        // An unknown mode counts as handled, so a trigger list goes on.
        default: return true;
    }
    // The name serves the log line alone; a missing table or character skips the line, not the
    // change.
    const auto characters = Common_Resources::CharactersNameAsset();
    const auto named = characters ? characters->find(*character) : CharacterTable::const_iterator{};
    if (characters && named != characters->end())
        Debug::Log(named->second.GetName() + " favorability is now " + std::to_string(favourability[key]));
    return true;
}

bool BranchValueKinds::ChangeWalletCashAmount(GamePlay_StorySceneHandler& story, std::string_view content) {
    const auto amount = textfields::ReadDecimal(content);
    if (!amount) return Malformed("ChangeWalletCashAmount", content, "is not an amount");
    if (*amount == 0) {
        Common_Valuable::CurrentWalletCash() = kWalletStart;
        Common_Valuable::FullWalletRecord().clear();
    } else {
        // The sign picks the mark: "-200" on 1000 shows the falling one and leaves 800.
        PlayEmotion(story, *amount > 0, kWalletCharacter);
        Common_Valuable::CurrentWalletCash() += *amount;
    }
    // The notebook is refreshed after the cash has changed, so that it can read the new amount.
    StoryHost* host = StoryHost::Get();
    if (NoteBookPanel* notebook = host ? host->Notebook() : nullptr) notebook->UpdateWalletCashAmount();
    Save_Load::Save();
    return true;
}

bool BranchValueKinds::SavingMileStone(std::string_view content) {
    const auto slot = textfields::ReadDecimal(content);
    if (!slot) return Malformed("SavingMileStone", content, "is not a milestone slot");
    Save_Load::SaveMileStone(*slot);
    return true;
}

bool BranchValueKinds::SavingCheckpoint(std::string_view content) {
    Save_Load::SaveCheckpoint(content == "-1");
    return true;
}

bool BranchValueKinds::UpdateBranchFork(std::string_view content) {
    Debug::Log("T63 Trigger : " + std::string(content));
    const std::vector<std::string_view> fields = textfields::Split(content, ';');
    const auto branch = fields.size() == 2 ? textfields::ReadDecimal(fields[0]) : std::nullopt;
    const auto value = fields.size() == 2 ? textfields::ReadDecimal(fields[1]) : std::nullopt;
    if (!branch || !value) return Malformed("UpdateBranchFork", content, "is not branch;value");
    // The tens pick the fork, counted from 0: 23 gives 23 / 10 - 1 = 1. Values below 10 give a
    // negative index, which the range check refuses.
    const int fork = *value / 10 - 1;
    const auto entry = Common_Valuable::branchDivergence.find(*branch);
    if (entry == Common_Valuable::branchDivergence.end()) {
        Debug::Log("ERROR : Branch ID not exist in divergence record.");
        return true;
    }
    std::vector<int>& forks = entry->second;
    if (fork < 0 || fork >= static_cast<int>(forks.size())) {
        // A fork the branch does not have would write outside its list.
        engine::Log::warning("UpdateBranchFork: branch " + std::to_string(*branch) + " has no fork " +
                             std::to_string(fork) + " ('" + std::string(content) + "'); nothing changes");
        return true;
    }
    int& stored = forks[static_cast<std::size_t>(fork)];
    // A fork never goes down: with 23 stored, 21 leaves 23.
    stored = std::max(stored, *value);
    auto& state = Common_Valuable::ply_cur_GPState();
    // The branch end copies this index to forkIndex unless it is -1, and reads the key below as
    // branch;value, so the content is kept in that form.
    state.nextForkIndex = fork;
    state.divergenceUpdateKey = std::string(content);
    Debug::Log("SHOW divergence variables");
    Debug::Log(state.divergenceUpdateKey);
    Debug::Log(std::to_string(state.nextForkIndex));
    return true;
}
