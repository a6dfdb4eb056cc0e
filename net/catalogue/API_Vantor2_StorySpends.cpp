// Branch unlocks and replays, revival, voice, paid answers, hidden keys, skip tickets and
// unlimited replay.
#include <optional>
#include <vector>

#include "base/TextFields.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "net/catalogue/API_Vantor2.h"
#include "net/catalogue/RequestParams.h"

namespace {

using AltDebug::Debug;
using requestparams::Flag;
using requestparams::Int;
using requestparams::Join;

// Builds the request with `tokened` set and hands it to Request; the plain Request calls further
// down leave that flag at its default. Taking `params` by value lets the joined text be moved into
// the spec instead of copied, and a call without parameters goes out with an empty text.
engine::Routine paid(API_Vantor2& api, APIRequestFunc func, std::string params = {}) {
    API_Vantor2::RequestSpec call{func, std::move(params)};
    call.tokened = true;
    return api.Request(std::move(call));
}

}  // namespace

engine::Routine API_Vantor2::UnlockNewChapter(int story_id, int chapter_id, bool playVoice) {
    // The order of the parts is the request's format: story 3, chapter 12 with voice on gives
    // "3#12#1".
    return paid(*this, APIRequestFunc::PlayerUnlockNewStory,
                Join({Int(story_id), Int(chapter_id), Flag(playVoice)}));
}

engine::Routine API_Vantor2::Unlocknewchapter_withAds(int story_id, int chapter_id) {
    return paid(*this, APIRequestFunc::PlayerUnlockNewStoryWithAds, Join({Int(story_id), Int(chapter_id)}));
}

engine::Routine API_Vantor2::Replaychapter(int story_id, int chapter_id, bool playVoice) {
    // Carries the same three parts as an unlock, so the request function alone tells the two
    // apart.
    return paid(*this, APIRequestFunc::PlayerReplayKey,
                Join({Int(story_id), Int(chapter_id), Flag(playVoice)}));
}

engine::Routine API_Vantor2::PlayerFinishChapter(int story_id, int branch_id) {
    // Sets just the function and the parameters, so `tokened` keeps its default here, unlike in
    // the unlock and replay requests.
    return Request({APIRequestFunc::PlayerFinishStory, Join({Int(story_id), Int(branch_id)})});
}

engine::Routine API_Vantor2::DiamondRevival() { return paid(*this, APIRequestFunc::PlayerRevivalDiamond); }

engine::Routine API_Vantor2::EnablingVoiceInGame() {
    return paid(*this, APIRequestFunc::EnableVoiceInPlaying);
}

engine::Routine API_Vantor2::UpdatePlayerPayQuestionDiamondRecord(int chapter_id,
                                                                  std::string question_content) {
    // The question is free text and could hold a "#", which would read as one more parameter.
    // SafeText prevents that, so chapter 7 with "A#B" goes out as "7#A_B"; a question longer than
    // 64 characters is cut.
    return paid(*this, APIRequestFunc::UpdateDiamondQuestionRecord,
                Join({Int(chapter_id), requestparams::SafeText(question_content)}));
}

engine::Routine API_Vantor2::PlayerGetFreeChapterKey(int storyid, int chapterid, int keyid) {
    return paid(*this, APIRequestFunc::PlayerGetChapterFreeKey,
                Join({Int(storyid), Int(chapterid), Int(keyid)}));
}

engine::Routine API_Vantor2::GetPlayerFreeChapterKeyRecord(int storyid, int chapterid, int keyid) {
    RequestSpec call{APIRequestFunc::GetPlayerChaprerFreeKeyRecord,
                     Join({Int(storyid), Int(chapterid), Int(keyid)})};
    // Captures nothing, so it can run on the reply after this routine's arguments are gone. A
    // reply that holds no number returns false and leaves freekeygot as it was.
    call.apply = [](std::string_view data) {
        const auto taken = textfields::ReadInt(data);
        if (!taken) return false;
        // Another number says nothing about the key: the flag stays.
        if (*taken == 0 || *taken == 1) Common_Valuable::freekeygot = *taken == 1;
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::PlayerUseChapterSkipTicket() {
    return paid(*this, APIRequestFunc::PlayerUseChapterSkipTicket);
}

engine::Routine API_Vantor2::UpdateServerUnlimitRecord(int chapter) {
    return paid(*this, APIRequestFunc::UpdatePlayerUnlimitReplayPackage, Int(chapter));
}

engine::Routine API_Vantor2::GetPlayerUnlimitReplayRecord() {
    Debug::Log("GET UNLIMIT RECORD START");
    RequestSpec call{APIRequestFunc::GetPlayerUnlimitReplayPackage, ""};
    call.logOutcome = false;  // its own lines below stand for the result
    call.apply = [](std::string_view data) {
        Debug::Log("Unlimit record return : " + std::string(data));
        // Collected in a local list first, so an unreadable item returns false before the shared
        // list changes: "3;7;12" replaces it with {3, 7, 12}, while a bad second item leaves the
        // former list whole.
        std::vector<int> chapters;
        for (auto item : textfields::Split(data, ';')) {
            const auto chapter = textfields::ReadInt(item);
            if (!chapter) return false;
            chapters.push_back(*chapter);
        }
        for (int chapter : chapters) Debug::Log(std::to_string(chapter));
        Common_Valuable::unlimitReplayChapterList = std::move(chapters);
        // Set after the list is in place, so a reply that fails to parse never raises it.
        Common_Valuable::unlimitReplayChapterListRead = true;
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::GetUnlimitReplayPackageKeyRequirement() {
    Debug::Log("GET UNLIMIT KEY REQ START");
    RequestSpec call{APIRequestFunc::GetUnlimitReplayPackage_KeyState, ""};
    call.apply = [](std::string_view data) {
        Debug::Log("KEY REQUIREMENT : " + std::string(data));
        // Position 0 stays the prologue's 0; positions 1 onward are rebuilt from this reply.
        std::vector<int> keys{0};
        // A record's place in the reply decides its position in the list; its first field is not
        // looked at. "1;5%2;8" gives {0, 5, 8}.
        for (auto record : textfields::Split(data, '%')) {
            const auto fields = textfields::Split(record, ';');
            // The size is checked before fields[1] is touched, since indexing past the end is
            // undefined. A record with one field therefore counts as unreadable and fails the
            // whole reply.
            const auto amount = fields.size() >= 2 ? textfields::ReadInt(fields[1]) : std::nullopt;
            if (!amount) return false;
            keys.push_back(*amount);
        }
        // Reached when each record was read, so the shared list is replaced as a whole or not at
        // all.
        Common_Valuable::unlimitReplayKeyRequirement = std::move(keys);
        return true;
    };
    return Request(std::move(call));
}
