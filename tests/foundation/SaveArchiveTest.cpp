// The save files' bytes are written straight from the records: they must be what the JSON library
// writes for the same content, so files written before and after read alike.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/Game.h"
#include "foundation/LocalPlayerData.h"
#include "foundation/SaveArchive.h"
#include "tests/foundation/DataFolder.h"

namespace {

using save_archive::Json;

// Every length and number at the edges of CBOR's head sizes.
Game EdgeGame() {
    Game game;
    auto& s = game.ply_cur_plystate;
    s.current_chatdata = std::string(23, 'a');
    s.current_chapterstate = std::string(24, 'b');
    s.current_player_item_list = std::string(255, 'c');
    s.scene_background_change_list = std::string(256, 'd');
    s.scene_music_change_list = std::string(65535, 'e');
    s.scene_map_state = std::string(65536, 'f');
    s.endState = "\xE9\x9B\xBB\xE8\xA9\xB1";  // not ASCII
    s.isplaying = true;
    for (int i = 0; i < 30; ++i) s.logchatqueue.emplace_back(i, -i);
    game.clueStatus = {0,  23,  24,  255,  256,  65535,  65536,  std::numeric_limits<std::int32_t>::max(),
                       -1, -24, -25, -256, -257, -65536, -65537, std::numeric_limits<std::int32_t>::min()};
    for (int i = 0; i < 300; ++i) game.clueStatus.push_back(i);
    for (int i = 0; i < 30; ++i) game.chapterFavorability["k" + std::to_string(i)] = i - 15;
    return game;
}

// A new game reads the profile, which a first use creates: in a folder of the test's own.
class SaveArchive : public DataFolderTest {};

TEST_F(SaveArchive, BytesAreWhatTheJsonLibraryWritesForTheSameContent) {
    const Game game = EdgeGame();
    LocalPlayerData profile;
    profile.player.SetPlayerID(31);
    profile.ply_op_set.ply_set_BGM_Volume = 0.1f;
    profile.ply_op_set.ply_set_Language = Language::jp;
    LocalPlayerData odd = profile;
    odd.ply_op_set.ply_set_SE_Volume = std::numeric_limits<float>::quiet_NaN();
    odd.ply_op_set.ply_set_VE_Volume = -std::numeric_limits<float>::infinity();
    odd.ply_op_set.ply_set_BGM_Volume = std::numeric_limits<float>::infinity();

    const std::vector<std::vector<std::uint8_t>> files{
        save_archive::Encode(std::vector<Game>{game, Game()}), save_archive::Encode(std::vector<Game>{}),
        save_archive::Encode(profile), save_archive::Encode(odd)};
    for (const auto& bytes : files) EXPECT_EQ(Json::to_cbor(Json::from_cbor(bytes)), bytes);

    EXPECT_EQ(save_archive::Decode<std::vector<Game>>(files[0]), (std::vector<Game>{game, Game()}));
    EXPECT_EQ(save_archive::Decode<LocalPlayerData>(files[2]), profile);
    const auto reread = save_archive::Decode<LocalPlayerData>(files[3]);
    ASSERT_TRUE(reread);
    EXPECT_TRUE(std::isnan(reread->ply_op_set.ply_set_SE_Volume));
    EXPECT_EQ(reread->ply_op_set.ply_set_VE_Volume, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Json::from_cbor(files[2])["$class"], "LocalPlayerData");
}

}  // namespace
