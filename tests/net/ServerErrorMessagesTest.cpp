/*
 * Sends seven server errors through MessageForServerError and compares the text key each one
 * yields, then looks that key up in the game's own resource folder once per language.
 */
#include "net/runner/ServerErrorMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Application.h"
#include "foundation/Common_Valuable.h"
#include "tests/support/EngineFixture.h"

namespace {

class ServerErrorMessages : public support::EngineFixture {};

// The runner's message for each refusal the player can meet, and its text in every language the
// game ships: a real sentence, with no number left to fill in.
TEST_F(ServerErrorMessages, EachRefusalNamesAWrittenText) {
    struct Case {
        APIError error;
        const char* key;
    };
    const Case cases[] = {
        {APIError::TargetShopItemNotEabled, "ShopItem_Invalid_Text"},
        {APIError::NotEnoughSideStoryFragment, "NotEnoughSideStoryTicket_Text"},
        {APIError::AlreadyGetDailyReward, "DailyRewardTakenError_Text"},
        {APIError::ChapterCoolDown, "ChapterCoolDown"},
        {APIError::PlayerAccountlock, "AccountLockError_Message_Text"},
        {APIError::SideStoryUnlocked, "SideStoryChapterHasAlreadyUnlockedError_Text"},
        {APIError::PlayerNotEnding, "ChapterUnlimitUnlockRequirement_Text"},
    };
    // Points lookups at the source tree's resources, so a text missing there fails the test. It
    // has to come before the first FindTextByKey.
    engine::Application::setResourceRoot(std::filesystem::path(GAME_SOURCE_DIR) / "resources");
    for (const auto& c : cases) {
        const auto message = MessageForServerError(c.error);
        // Stops here on an error without a message, because the next line dereferences the result.
        ASSERT_TRUE(message) << c.key;
        EXPECT_EQ(message->textKey, c.key);
        for (Language lan : {Language::en, Language::zh_tw, Language::zh_cn}) {
            // The lookup takes no language argument, so the choice is set before each call.
            Common_Valuable::choose_Lan = lan;
            const auto text = Common_Valuable::FindTextByKey(c.key);
            ASSERT_TRUE(text) << c.key << " in " << LanguageFolder(lan);
            // "XXXX" marks a number still to be filled in.
            EXPECT_EQ(text->find("XXXX"), std::string::npos) << c.key << " in " << LanguageFolder(lan);
        }
    }
}

}  // namespace
